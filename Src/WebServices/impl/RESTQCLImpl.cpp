#include "WebServices/impl/RESTQCLImpl.h"

#include "WebServices/impl/RESTNimbrelImpl.h"

namespace q3x {

const TJX2ClassInfo& RestExceptionDataClassInfo() { return rest::TRestExceptionData::JX2ClassInfo(); }

namespace rest {

std::span<const TJX2ClassRef> RESTDataObjectClasses() {
  static constexpr TJX2ClassRef Classes[] = {
      &TRestExceptionData::JX2ClassInfo, &TRestException::JX2ClassInfo, &TDeviceInfoDto::JX2ClassInfo,
      &TLoginWithPasswordAndCaptchaDto::JX2ClassInfo, &TLoginWithOtpDto::JX2ClassInfo,
      &TLoginWithAuthorizationCodeDto::JX2ClassInfo, &TLoginWithRememberMeTokenDto::JX2ClassInfo,
      &TLoginWithApiKeyDto::JX2ClassInfo, &TLoginRequestOtpDto::JX2ClassInfo, &TRefreshTokenDto::JX2ClassInfo,
      &TUserToken::JX2ClassInfo, &TCaptchaDto::JX2ClassInfo, &TUserMeDto::JX2ClassInfo,
      &TUserDto::JX2ClassInfo, &TFeatureDto::JX2ClassInfo, &TUserFeaturesDto::JX2ClassInfo,
      &TPrivacyDto::JX2ClassInfo, &TFileSharingTokenDto::JX2ClassInfo, &TAddUserDto::JX2ClassInfo,
      &TUserDeleteMyAccountDto::JX2ClassInfo, &TPatchUserOnlineStatusDto::JX2ClassInfo,
      &TUserEmailFullNameDto::JX2ClassInfo, &TSignUpUserDto::JX2ClassInfo, &TSignUpEmailDto::JX2ClassInfo,
      &TSignUpValidationDto::JX2ClassInfo, &TSignUpPasswordConstraintsDto::JX2ClassInfo,
      &TSignUpFirstnameConstraintsDto::JX2ClassInfo, &TSignUpLastnameConstraintsDto::JX2ClassInfo,
      &TSignUpConstraintsDto::JX2ClassInfo, &TCreateContactDto::JX2ClassInfo, &TPatchContactDto::JX2ClassInfo,
      &TContactDto::JX2ClassInfo, &TListResponseDtoContactDto::JX2ClassInfo, &TSearchContactDto::JX2ClassInfo,
      &TListResponseDtoSearchContactDto::JX2ClassInfo, &TActivityDto::JX2ClassInfo,
      &TIndexedResponseDtoActivityDto::JX2ClassInfo, &TActivityInfoDto::JX2ClassInfo,
      &TPatchActivitiesParamDto::JX2ClassInfo, &TEventDto::JX2ClassInfo,
      &TListResponseDtoEventDto::JX2ClassInfo, &TSettingsResponseDto::JX2ClassInfo,
      &TSettingsPrivateDto::JX2ClassInfo, &TIncomingPstnPhoneNumbersSettingsDto::JX2ClassInfo,
      &TOutlookSettingsDto::JX2ClassInfo, &TPstnInSettingsPhoneNumber::JX2ClassInfo,
      &TAddDeviceTokenDto::JX2ClassInfo, &TStatisticsDto::JX2ClassInfo, &TUserQsvListDto::JX2ClassInfo,
      &TPingableServer::JX2ClassInfo, &TUserQsvSetReachableDto::JX2ClassInfo,
      // Meetings, attachments, attendee requests and workspaces.
      &TMeetingUserDto::JX2ClassInfo, &TMeetingWaitingUserDto::JX2ClassInfo,
      &TMeetingInformationDto::JX2ClassInfo, &TMeetingDto::JX2ClassInfo,
      &TListResponseDtoMeetingDto::JX2ClassInfo, &TMeetingNoAuthDto::JX2ClassInfo,
      &TMeetingJoinInfoDto::JX2ClassInfo, &TMeetingCreateUpdateDto::JX2ClassInfo,
      &TMeetingCallCreateDto::JX2ClassInfo, &TMeetingCallReadDto::JX2ClassInfo,
      &TMeetingStatusDto::JX2ClassInfo, &TMeetingRecordStatusDto::JX2ClassInfo,
      &TMeetingUserStatusDto::JX2ClassInfo, &TMeetingConnectionStatusDto::JX2ClassInfo,
      &TMeetingConnectionStatusReadDto::JX2ClassInfo, &TMeetingAttachmentDto::JX2ClassInfo,
      &TMeetingAttachmentResponseDto::JX2ClassInfo, &TAttachmentFileDto::JX2ClassInfo,
      &TAttachmentFileUpdateDto::JX2ClassInfo, &TAbstractAttachmentFileSearchResultDto::JX2ClassInfo,
      &TAttachmentFileSearchResponseDto::JX2ClassInfo, &TDataSource::JX2ClassInfo,
      &TCommandInfo::JX2ClassInfo, &TCommandMap::JX2ClassInfo, &TActivationDataFlavor::JX2ClassInfo,
      &TDataHandler::JX2ClassInfo, &TMeetingAttendeeDto::JX2ClassInfo,
      &TMeetingAttendeeUpdateDto::JX2ClassInfo,
      &TMeetingAttendeeRequestUnregisteredUserCreateDto::JX2ClassInfo,
      &TMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto::JX2ClassInfo,
      &TMeetingAttendeeRequestStatusDto::JX2ClassInfo,
      &TMeetingAttendeeRequestMultipleUpdateDto::JX2ClassInfo, &TMeetingHistoryInfos::JX2ClassInfo,
      &TMeetingsHistoryInfos::JX2ClassInfo, &TWorkspaceCreateDto::JX2ClassInfo,
      &TWorkspaceUpdateDto::JX2ClassInfo, &TWorkspaceDto::JX2ClassInfo,
      &TCursorResponseDtoWorkspaceDto::JX2ClassInfo, &TWorkspacesInfoDto::JX2ClassInfo,
      &TWorkspaceMeetingDto::JX2ClassInfo, &TWorkspaceMemberAddDto::JX2ClassInfo,
      &TWorkspaceMemberUpdateDto::JX2ClassInfo, &TWorkspaceMemberDto::JX2ClassInfo,
      &TCursorResponseDtoWorkspaceMemberDto::JX2ClassInfo,
      // The outside cloud-storage service's objects.
      &TNBItems::JX2ClassInfo, &TNBItem::JX2ClassInfo, &TNBItemCreator::JX2ClassInfo,
      &TNBCreateShareReq::JX2ClassInfo, &TNBCreateShareOptions::JX2ClassInfo,
      &TNBCreateShareRes::JX2ClassInfo, &TNBCreateShareOptionsReq::JX2ClassInfo,
      &TNBCreateShareItems::JX2ClassInfo, &TNBCreateShareCreator::JX2ClassInfo,
      &TNBGetUserToken::JX2ClassInfo, &TNBGetItems::JX2ClassInfo, &TNBGetGFoldersTree::JX2ClassInfo,
      &TNBGetFolderChildren::JX2ClassInfo};
  return Classes;
}

}  // namespace rest
}  // namespace q3x
