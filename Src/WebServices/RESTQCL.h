// The data objects of the server's REST API: request bodies, answers and
// the objects nested in them. Each class's keys are listed once below, in
// the order the body writes them; Q3X_JX2_INTERFACE gives the interface
// I<name> (a Set/Get pair per key) and Q3X_JX2_CLASS in RESTQCLImpl.h the
// class T<name>. See Q3XJX2.h for the mapping rules.
#pragma once

#include "WebServices/Q3XJX2.h"

namespace q3x::rest {

// Key lists: X(kind, key, class of a nested object or list element).
#define Q3X_JX2_KEYS_TRestExceptionData(X) \
  X(BOX, code, )                           \
  X(BOX, message, )
// The third argument of a row is a class name without its leading T or I, so RestExceptionData
// here means the key list above and the interface IRestExceptionData. Code and message therefore
// lie one level down: take the exception object first, then read them from it.
#define Q3X_JX2_KEYS_TRestException(X) X(OBJ, exception, RestExceptionData)
// Four login bodies below nest this object under deviceInfo, so a key changed here changes all
// four. The entries of metadata are not named in this list because a DICT takes its names at run
// time, while the three BOX keys are fixed.
#define Q3X_JX2_KEYS_TDeviceInfoDto(X) \
  X(BOX, installUid, )                 \
  X(BOX, type, )                       \
  X(BOX, protocolVersion, )            \
  X(DICT, metadata, )
// Row order is writing order, so with its keys set the body reads
// {"captcha":..,"password":..,"rememberMe":..,"challenge":..,"deviceInfo":{"installUid":..,..},"username":..}.
// Moving a row moves the key in the text. Renaming one changes what the server is sent, since the
// row's name is the JSON key itself.
#define Q3X_JX2_KEYS_TLoginWithPasswordAndCaptchaDto(X) \
  X(BOX, captcha, )                                     \
  X(BOX, password, )                                    \
  X(BOX, rememberMe, )                                  \
  X(BOX, challenge, )                                   \
  X(OBJ, deviceInfo, DeviceInfoDto)                     \
  X(BOX, username, )
// The account goes under "login" here but under "username" in the password body, so code that
// fills both cannot share one key name. There is no rememberMe row, and otp takes the place of
// password.
#define Q3X_JX2_KEYS_TLoginWithOtpDto(X) \
  X(BOX, login, )                        \
  X(BOX, captcha, )                      \
  X(BOX, challenge, )                    \
  X(OBJ, deviceInfo, DeviceInfoDto)      \
  X(BOX, otp, )
// No account name is sent with this form: the code is the one credential in the body, next to the
// device object.
#define Q3X_JX2_KEYS_TLoginWithAuthorizationCodeDto(X) \
  X(OBJ, deviceInfo, DeviceInfoDto)                    \
  X(BOX, code, )
// rememberMeToken is spelled as in TUserToken, the answer that carries such a token. It is a
// different key from rememberMe in the password body, which is a choice and not a token.
#define Q3X_JX2_KEYS_TLoginWithRememberMeTokenDto(X) \
  X(OBJ, deviceInfo, DeviceInfoDto)                  \
  X(BOX, rememberMeToken, )
// Unlike the four login bodies above, this one has no deviceInfo, so code that fills in the device
// for a login must not expect the accessor here.
#define Q3X_JX2_KEYS_TLoginWithApiKeyDto(X) \
  X(BOX, apiKey, )                          \
  X(BOX, idToken, )
// A list with one key fits on one line and has no continuation. To add a second key, end this line
// with a backslash and put the new row below it.
#define Q3X_JX2_KEYS_TLoginRequestOtpDto(X) X(BOX, login, )
// The account is named by username, as in the password login and not as in the Otp login, and
// refreshToken has the same spelling as in TUserToken.
#define Q3X_JX2_KEYS_TRefreshTokenDto(X) \
  X(BOX, refreshToken, )                 \
  X(BOX, username, )
// The session and refresh tokens each have an expiry delay beside them, but rememberMeToken has
// none. The names give no unit for the delays. The class is also nested under userToken in the
// answer to an unauthenticated user's request, so a change here reaches both places.
#define Q3X_JX2_KEYS_TUserToken(X)  \
  X(BOX, sessionTokenExpiryDelay, ) \
  X(BOX, refreshToken, )            \
  X(BOX, rememberMeToken, )         \
  X(BOX, sessionToken, )            \
  X(BOX, refreshTokenExpiryDelay, )
// The challenge key recurs beside captcha in the password and Otp login bodies, where the pair
// goes back to the server; the image itself has no key there.
#define Q3X_JX2_KEYS_TCaptchaDto(X) \
  X(BOX, challenge, )               \
  X(BOX, captchaImageBase64, )
// Do not put a // comment between the rows of a list: the backslashes join the lines before
// comments are removed, so the rest of the rows would vanish into it. Note also that features is a
// DICT here, while in TUserFeaturesDto the same key holds a list of objects, so the two need
// different reading code.
#define Q3X_JX2_KEYS_TUserMeDto(X) \
  X(BOX, isManager, )              \
  X(BOX, isUserManager, )          \
  X(BOX, isSystemAdmin, )          \
  X(BOX, source, )                 \
  X(BOX, timeZoneID, )             \
  X(BOX, language, )               \
  X(BOX, lastName, )               \
  X(BOX, firstName, )              \
  X(DICT, features, )              \
  X(BOX, isOrganizer, )            \
  X(VLIST, customersManager, )     \
  X(BOX, email, )
// The same three keys in the same order form TSearchContactDto, yet the two are separate classes
// with their own interface identifiers, so an object of one cannot stand in for the other.
#define Q3X_JX2_KEYS_TUserDto(X) \
  X(BOX, firstName, )            \
  X(BOX, lastName, )             \
  X(BOX, email, )
// The value is written before the key. Both are ordinary keys of the object, which makes one
// feature {"value":..,"key":..} and not {"<key>":<value>}.
#define Q3X_JX2_KEYS_TFeatureDto(X) \
  X(BOX, value, )                   \
  X(BOX, key, )
// Two features give {"features":[{"value":..,"key":..},{"value":..,"key":..}]}. Finding one by
// name means walking the list and comparing each key, and nothing in this shape rules out the same
// key appearing twice.
#define Q3X_JX2_KEYS_TUserFeaturesDto(X) X(OLIST, features, FeatureDto)
#define Q3X_JX2_KEYS_TPrivacyDto(X) \
  X(BOX, gdprFullText, )            \
  X(BOX, gdprText, )                \
  X(BOX, privacyUrl, )
// The lifetime carries its unit in its name, expiresInSeconds, unlike the delays of TUserToken. It
// is a length of time and not a clock time, so a holder has to remember when the answer came.
#define Q3X_JX2_KEYS_TFileSharingTokenDto(X) \
  X(BOX, token, )                            \
  X(BOX, clientId, )                         \
  X(BOX, expiresInSeconds, )                 \
  X(BOX, type, )                             \
  X(BOX, baseUrl, )
#define Q3X_JX2_KEYS_TAddUserDto(X) \
  X(BOX, language, )                \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TUserDeleteMyAccountDto(X) X(BOX, password, )
#define Q3X_JX2_KEYS_TPatchUserOnlineStatusDto(X) X(BOX, status, )
// Here the key is fullName with a capital N, while the meeting user classes have fullname. JSON
// treats these as two different names, so keep each spelling as it stands.
#define Q3X_JX2_KEYS_TUserEmailFullNameDto(X) \
  X(BOX, fullName, )                          \
  X(BOX, email, )
// firstname and lastname are all lower case in the sign-up classes, against firstName and lastName
// in TUserDto, and a row copied from there would produce a key of another name. The three orBuild
// keys each pair with a plain one: firstname, lastname and company.
#define Q3X_JX2_KEYS_TSignUpUserDto(X) \
  X(BOX, email, )                      \
  X(BOX, password, )                   \
  X(BOX, orBuildFirstname, )           \
  X(BOX, phoneNumber, )                \
  X(BOX, lastname, )                   \
  X(BOX, timezone, )                   \
  X(BOX, company, )                    \
  X(BOX, firstname, )                  \
  X(BOX, orBuildCompany, )             \
  X(BOX, language, )                   \
  X(BOX, orBuildLastname, )
#define Q3X_JX2_KEYS_TSignUpEmailDto(X) X(BOX, email, )
#define Q3X_JX2_KEYS_TSignUpValidationDto(X) \
  X(BOX, email, )                            \
  X(BOX, code, )
// The rules are BOX rows, not the plain Boolean kind FLAG of RESTNimbrel.h, so they have to be
// taken out of their box before being tested. enabled is a key like the others: this class does
// not apply it to the rest, which is left to the code that checks a password.
#define Q3X_JX2_KEYS_TSignUpPasswordConstraintsDto(X) \
  X(BOX, oneDigitRequired, )                          \
  X(BOX, enabled, )                                   \
  X(BOX, oneUppercaseRequired, )                      \
  X(BOX, minimumSize, )                               \
  X(BOX, oneLowercaseRequired, )                      \
  X(BOX, oneSpecialCharacterRequired, )
// The last-name class has the same single key. They stay two classes because each nested object of
// TSignUpConstraintsDto names its own.
#define Q3X_JX2_KEYS_TSignUpFirstnameConstraintsDto(X) X(BOX, maxLength, )
#define Q3X_JX2_KEYS_TSignUpLastnameConstraintsDto(X) X(BOX, maxLength, )
// Limits are read in two steps. From {"firstname":{"maxLength":50},..} the holder first gives the
// firstname object, and that object gives 50. The keys match the fields of TSignUpUserDto, so a
// limit can be matched to its field by name.
#define Q3X_JX2_KEYS_TSignUpConstraintsDto(X)      \
  X(OBJ, password, SignUpPasswordConstraintsDto)   \
  X(OBJ, firstname, SignUpFirstnameConstraintsDto) \
  X(OBJ, lastname, SignUpLastnameConstraintsDto)

// Contacts, activities and events.
#define Q3X_JX2_KEYS_TCreateContactDto(X) X(BOX, recipientEmail, )
// Creating a contact names the recipient, while changing one names the initiator together with an
// action. The addresses stand for opposite ends of the request, so one must not be copied into the
// other.
#define Q3X_JX2_KEYS_TPatchContactDto(X) \
  X(BOX, initiatorEmail, )               \
  X(BOX, action, )
// userId and onlineStatus have capitals here, but a workspace member has userid and onlinestatus.
// Code that merges the two kinds of person has to map the names and cannot match them by text.
#define Q3X_JX2_KEYS_TContactDto(X) \
  X(BOX, email, )                   \
  X(BOX, firstName, )               \
  X(BOX, sourcePersonal, )          \
  X(BOX, userId, )                  \
  X(BOX, lastName, )                \
  X(BOX, onlineStatus, )
// The TListResponseDto classes share this shape: a single items key holding a list of one element
// class, as in {"items":[{"email":..,..},..]}. They have no count or cursor, so the length of the
// list is the one number available.
#define Q3X_JX2_KEYS_TListResponseDtoContactDto(X) X(OLIST, items, ContactDto)
#define Q3X_JX2_KEYS_TSearchContactDto(X) \
  X(BOX, firstName, )                     \
  X(BOX, lastName, )                      \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TListResponseDtoSearchContactDto(X) X(OLIST, items, SearchContactDto)
// data is a plain boxed value with no class of its own, so this model does nothing to take it
// apart; dataType travels beside it. entityUID and activityUID are two separate identifiers and
// are not interchangeable.
#define Q3X_JX2_KEYS_TActivityDto(X) \
  X(BOX, entityUID, )                \
  X(BOX, data, )                     \
  X(BOX, dataType, )                 \
  X(BOX, type, )                     \
  X(BOX, readDatetime, )             \
  X(BOX, creationDatetime, )         \
  X(BOX, activityUID, )
// Adds a request date and a count to the plain list shape. The count is a value sent by the server
// and is not computed from items, so do not use it as the bound when walking the list.
#define Q3X_JX2_KEYS_TIndexedResponseDtoActivityDto(X) \
  X(BOX, requestDate, )                                \
  X(BOX, count, )                                      \
  X(OLIST, items, ActivityDto)
#define Q3X_JX2_KEYS_TActivityInfoDto(X) \
  X(BOX, nbActivities, )                 \
  X(BOX, nbActivitiesNotRead, )
// One action covers the whole list of identifiers. The list holds plain values, and its name
// follows entityUID of TActivityDto and not activityUID.
#define Q3X_JX2_KEYS_TPatchActivitiesParamDto(X) \
  X(VLIST, entitiesUID, )                        \
  X(BOX, action, )
// This is the event as the server sends it. The model in RESTEvents.h offers just a name and a
// time, so uid has no counterpart there and is lost to code that sees events through IEvent.
#define Q3X_JX2_KEYS_TEventDto(X) \
  X(BOX, uid, )                   \
  X(BOX, event, )                 \
  X(BOX, timestamp, )
#define Q3X_JX2_KEYS_TListResponseDtoEventDto(X) X(OLIST, items, EventDto)

// Settings, devices, statistics and media servers.
#define Q3X_JX2_KEYS_TSettingsResponseDto(X) \
  X(BOX, applicationVersion, )               \
  X(BOX, outlookPluginUrl, )                 \
  X(BOX, totpLength, )                       \
  X(BOX, ldapDelegate, )                     \
  X(BOX, customThemeUrl, )                   \
  X(BOX, installerUrl, )                     \
  X(BOX, clientSetupAppStoreURL, )           \
  X(BOX, ssoUrl, )                           \
  X(BOX, ssoCustomText, )                    \
  X(BOX, otp, )                              \
  X(BOX, customThemeSig, )                   \
  X(BOX, freeRegistration, )                 \
  X(BOX, protocol, )                         \
  X(BOX, ssoDelegate, )                      \
  X(BOX, installRelativePath, )              \
  X(BOX, updPath, )                          \
  X(BOX, supportPath, )                      \
  X(BOX, serverName, )                       \
  X(BOX, updateRelativePath, )               \
  X(BOX, clientSetupGooglePlayURL, )         \
  X(BOX, pinCode, )                          \
  X(BOX, defaultLanguage, )                  \
  X(BOX, helpPath, )
// Both are lists of plain values, so an entry is read directly and not through a key of a nested
// object.
#define Q3X_JX2_KEYS_TSettingsPrivateDto(X) \
  X(VLIST, forbiddenDomains, )              \
  X(VLIST, authorizedDomains, )
// phoneId is what sets this class apart from TPstnInSettingsPhoneNumber, which has the other three
// keys in another order. The first is used in the Outlook settings, the second in the meeting join
// information.
#define Q3X_JX2_KEYS_TIncomingPstnPhoneNumbersSettingsDto(X) \
  X(BOX, phoneId, )                                          \
  X(BOX, description, )                                      \
  X(BOX, phoneNumber, )                                      \
  X(BOX, language, )
#define Q3X_JX2_KEYS_TOutlookSettingsDto(X) X(OLIST, phoneNumbers, IncomingPstnPhoneNumbersSettingsDto)
#define Q3X_JX2_KEYS_TPstnInSettingsPhoneNumber(X) \
  X(BOX, description, )                            \
  X(BOX, language, )                               \
  X(BOX, phoneNumber, )
#define Q3X_JX2_KEYS_TAddDeviceTokenDto(X) \
  X(BOX, deviceType, )                     \
  X(BOX, deviceInformation, )              \
  X(BOX, token, )
// The measured figures go in values, a DICT, so a new figure needs no new row here. The other keys
// say which session, meeting, user and server they belong to.
#define Q3X_JX2_KEYS_TStatisticsDto(X) \
  X(BOX, sessionId, )                  \
  X(BOX, meetingId, )                  \
  X(BOX, timestamp, )                  \
  X(BOX, userEmail, )                  \
  X(DICT, values, )                    \
  X(BOX, qsvFqdn, )
// servers is a list of plain values. The class that reports reachability uses objects instead, so
// an entry from here has to be wrapped in a TPingableServer before it can go into that list.
#define Q3X_JX2_KEYS_TUserQsvListDto(X) X(VLIST, servers, )
#define Q3X_JX2_KEYS_TPingableServer(X) \
  X(BOX, pingValue, )                   \
  X(BOX, name, )
// With two servers the body is
// {"pingableQSV":[{"pingValue":..,"name":..},{"pingValue":..,"name":..}]}. The name ties a ping
// value to its server, as the class defines no other link between them.
#define Q3X_JX2_KEYS_TUserQsvSetReachableDto(X) X(OLIST, pingableQSV, PingableServer)

// Meetings and calls.
#define Q3X_JX2_KEYS_TMeetingUserDto(X) \
  X(BOX, userKey, )                     \
  X(BOX, fullname, )                    \
  X(BOX, organizer, )                   \
  X(BOX, unauthenticated, )
// Differs from TMeetingUserDto in having requestId and no organizer. Code moving a person from the
// waiting list to the attendees has to build a new object, because the two lists have different
// element classes.
#define Q3X_JX2_KEYS_TMeetingWaitingUserDto(X) \
  X(BOX, userKey, )                            \
  X(BOX, fullname, )                           \
  X(BOX, unauthenticated, )                    \
  X(BOX, requestId, )
// meetingId, id and shortId are three separate keys, so take care which one a call expects. The
// creator is a nested object with fullName and email, whereas TMeetingDto gives just a
// creatorEmail value, and attendees and waitingList hold objects of different classes.
#define Q3X_JX2_KEYS_TMeetingInformationDto(X) \
  X(BOX, lastUpdateDate, )                     \
  X(OLIST, attendees, MeetingUserDto)          \
  X(BOX, duration, )                           \
  X(BOX, startDate, )                          \
  X(BOX, serverAddress, )                      \
  X(BOX, mode, )                               \
  X(BOX, audioOnly, )                          \
  X(BOX, recurrence, )                         \
  X(BOX, subject, )                            \
  X(BOX, timeZone, )                           \
  X(BOX, description, )                        \
  X(BOX, strictDuration, )                     \
  X(BOX, meetingId, )                          \
  X(BOX, serverRelay, )                        \
  X(BOX, id, )                                 \
  X(BOX, shortId, )                            \
  X(BOX, started, )                            \
  X(OBJ, creator, UserEmailFullNameDto)        \
  X(VLIST, options, )                          \
  X(BOX, pinCode, )                            \
  X(BOX, call, )                               \
  X(BOX, state, )                              \
  X(OLIST, waitingList, MeetingWaitingUserDto) \
  X(BOX, url, )
// Close to TMeetingInformationDto but not a subset of it: the start is startDateTime and not
// startDate, the relay is serverRelayAddress and not serverRelay, and the identifiers are id and
// uniqueId. Shared code must read each class through its own accessors.
#define Q3X_JX2_KEYS_TMeetingDto(X)   \
  X(BOX, uniqueId, )                  \
  X(BOX, startDateTime, )             \
  X(BOX, duration, )                  \
  X(OLIST, attendees, MeetingUserDto) \
  X(BOX, serverAddress, )             \
  X(BOX, audioOnly, )                 \
  X(BOX, subject, )                   \
  X(BOX, id, )                        \
  X(BOX, creatorEmail, )              \
  X(BOX, serverRelayAddress, )        \
  X(BOX, call, )                      \
  X(BOX, state, )                     \
  X(OLIST, waitingList, MeetingWaitingUserDto)
#define Q3X_JX2_KEYS_TListResponseDtoMeetingDto(X) X(OLIST, items, MeetingDto)
// No list of people, server address or pin code appears here, and the identifier is uid, where
// TMeetingDto has uniqueId. The creator is flattened into creatorEmail and creatorFullName.
#define Q3X_JX2_KEYS_TMeetingNoAuthDto(X) \
  X(BOX, duration, )                      \
  X(BOX, startDateTime, )                 \
  X(BOX, uid, )                           \
  X(BOX, creatorEmail, )                  \
  X(BOX, audioOnly, )                     \
  X(BOX, subject, )                       \
  X(BOX, state, )                         \
  X(BOX, creatorFullName, )
// The phone numbers are objects of the class without phoneId, so they cannot be matched by
// identifier to those of the Outlook settings. A number is read by walking
// pstnInSettingsPhoneNumbers; pstnInEnabled is a separate value that the class does not tie to the
// list being filled.
#define Q3X_JX2_KEYS_TMeetingJoinInfoDto(X)                       \
  X(BOX, creatorFullName, )                                       \
  X(BOX, duration, )                                              \
  X(BOX, startDateTime, )                                         \
  X(BOX, subject, )                                               \
  X(BOX, webRtcTooEarly, )                                        \
  X(BOX, webRtcEnabled, )                                         \
  X(BOX, shortUniqueId, )                                         \
  X(BOX, id, )                                                    \
  X(BOX, creatorEmail, )                                          \
  X(BOX, pinCode, )                                               \
  X(BOX, pstnInEnabled, )                                         \
  X(OLIST, pstnInSettingsPhoneNumbers, PstnInSettingsPhoneNumber) \
  X(BOX, state, )
// People are given as plain lists of e-mail addresses, with organizers and attendees apart.
// TMeetingInformationDto returns attendees as objects that have no e-mail key, so a request cannot
// be rebuilt from that list alone. The mode is also renamed: meetingMode here, mode there.
#define Q3X_JX2_KEYS_TMeetingCreateUpdateDto(X) \
  X(BOX, meetingMode, )                         \
  X(VLIST, organizersEmails, )                  \
  X(BOX, duration, )                            \
  X(BOX, startDate, )                           \
  X(BOX, sendEmail, )                           \
  X(BOX, audioOnly, )                           \
  X(BOX, recurrence, )                          \
  X(BOX, description, )                         \
  X(BOX, subject, )                             \
  X(VLIST, options, )                           \
  X(VLIST, attendeesEmails, )                   \
  X(BOX, timeZone, )
// A call needs far less than a meeting: there is no subject, start or duration row, just the
// people and whether it is audio only. Both keys are spelled as in TMeetingCreateUpdateDto.
#define Q3X_JX2_KEYS_TMeetingCallCreateDto(X) \
  X(BOX, audioOnly, )                         \
  X(VLIST, attendeesEmails, )
// The answer to a call holds two identifiers, id and uid, and nothing else about the meeting, so
// further details have to come from another object.
#define Q3X_JX2_KEYS_TMeetingCallReadDto(X) \
  X(BOX, id, )                              \
  X(BOX, uid, )
// Five classes in this header have status as their one key, this one included. Their bodies look
// alike, {"status":..}, and just the class tells what the status belongs to, so pick it by the
// call and not by the shape.
#define Q3X_JX2_KEYS_TMeetingStatusDto(X) X(BOX, status, )
#define Q3X_JX2_KEYS_TMeetingRecordStatusDto(X) X(BOX, status, )
#define Q3X_JX2_KEYS_TMeetingUserStatusDto(X) X(BOX, status, )
// The state is written as connectionStatus, while TMeetingConnectionStatusReadDto uses status.
// What was sent in one form therefore cannot be read back through the same accessor.
#define Q3X_JX2_KEYS_TMeetingConnectionStatusDto(X) \
  X(BOX, connectionStatus, )                        \
  X(BOX, userKey, )                                 \
  X(BOX, deviceType, )                              \
  X(BOX, ip, )                                      \
  X(BOX, networkLayer, )
#define Q3X_JX2_KEYS_TMeetingConnectionStatusReadDto(X) X(BOX, status, )

// Meeting attachments, workspace files and the content holder.
#define Q3X_JX2_KEYS_TMeetingAttachmentDto(X) \
  X(BOX, checksum, )                          \
  X(BOX, fileSize, )                          \
  X(BOX, fileName, )                          \
  X(BOX, creationDate, )                      \
  X(BOX, fileId, )                            \
  X(BOX, fileType, )
#define Q3X_JX2_KEYS_TMeetingAttachmentResponseDto(X) X(OLIST, attachments, MeetingAttachmentDto)
// Describes a file with other names than TMeetingAttachmentDto: id, name, size, date and type
// against fileId, fileName, fileSize, creationDate and fileType. checksum is the one key they
// share. parentFileId and isShared exist just here.
#define Q3X_JX2_KEYS_TAttachmentFileDto(X) \
  X(BOX, type, )                           \
  X(BOX, id, )                             \
  X(BOX, name, )                           \
  X(BOX, size, )                           \
  X(BOX, date, )                           \
  X(BOX, parentFileId, )                   \
  X(BOX, isShared, )                       \
  X(BOX, checksum, )
// Sharing is the one property this body can change; a key left out of the list, such as name,
// cannot be sent with it.
#define Q3X_JX2_KEYS_TAttachmentFileUpdateDto(X) X(BOX, isShared, )
// An empty list is valid. X is then not expanded at all, so the interface gets no Set/Get pair of
// its own, yet the name can still serve as the element class of attachmentFiles below.
#define Q3X_JX2_KEYS_TAbstractAttachmentFileSearchResultDto(X)
// totalPages and totalElements come from the server and describe the whole search, so they may be
// larger than the number of entries in attachmentFiles. Do not use them to index the list.
#define Q3X_JX2_KEYS_TAttachmentFileSearchResponseDto(X)           \
  X(OLIST, attachmentFiles, AbstractAttachmentFileSearchResultDto) \
  X(BOX, totalPages, )                                             \
  X(BOX, totalElements, )
#define Q3X_JX2_KEYS_TDataSource(X) \
  X(BOX, contentType, )             \
  X(BOX, outputStream, )            \
  X(BOX, inputStream, )             \
  X(BOX, name, )
#define Q3X_JX2_KEYS_TCommandInfo(X) \
  X(BOX, commandName, )              \
  X(BOX, commandClass, )
// The MIME types are plain values, so the map holds names and no link to the TCommandInfo objects;
// those are listed by TDataHandler.
#define Q3X_JX2_KEYS_TCommandMap(X) X(VLIST, mimeTypes, )
#define Q3X_JX2_KEYS_TActivationDataFlavor(X) \
  X(BOX, mimeType, )                          \
  X(BOX, humanPresentableName, )
// name, contentType, inputStream and outputStream occur at two levels, here and in the nested
// dataSource: {"name":..,"dataSource":{"name":..}}. Setting one does not set the other.
// allCommands and preferredCommands are separate lists of the same element class.
#define Q3X_JX2_KEYS_TDataHandler(X)                  \
  X(BOX, outputStream, )                              \
  X(BOX, content, )                                   \
  X(BOX, inputStream, )                               \
  X(OLIST, allCommands, CommandInfo)                  \
  X(OBJ, commandMap, CommandMap)                      \
  X(BOX, name, )                                      \
  X(BOX, contentType, )                               \
  X(OLIST, transferDataFlavors, ActivationDataFlavor) \
  X(OLIST, preferredCommands, CommandInfo)            \
  X(OBJ, dataSource, DataSource)

// Meeting attendees, requests to enter a meeting and past meetings.
#define Q3X_JX2_KEYS_TMeetingAttendeeDto(X) \
  X(BOX, userKey, )                         \
  X(BOX, status, )
// Several attendees can be changed in one body, each with a status of its own.
// TMeetingAttendeeRequestMultipleUpdateDto works the other way, with one status for a list of
// requests.
#define Q3X_JX2_KEYS_TMeetingAttendeeUpdateDto(X) X(OLIST, attendees, MeetingAttendeeDto)
#define Q3X_JX2_KEYS_TMeetingAttendeeRequestUnregisteredUserCreateDto(X) X(BOX, userFullName, )
// The answer joins the identifier of the request to a full TUserToken, nested under userToken. The
// session token is thus read in two steps, while uniqueRequestId is at the top and has the same
// spelling in the status class below.
#define Q3X_JX2_KEYS_TMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto(X) \
  X(BOX, uniqueRequestId, )                                                         \
  X(OBJ, userToken, UserToken)
#define Q3X_JX2_KEYS_TMeetingAttendeeRequestStatusDto(X) \
  X(BOX, uniqueRequestId, )                              \
  X(BOX, status, )
// The single status applies to the whole of listRequestId, so requests that need different answers
// need separate bodies. The identifiers are plain values and not objects.
#define Q3X_JX2_KEYS_TMeetingAttendeeRequestMultipleUpdateDto(X) \
  X(VLIST, listRequestId, )                                      \
  X(BOX, status, )
// countAttachments is just a number; the files themselves are not part of this object. meetingId
// and uniqueId are separate keys, as id and uniqueId are in TMeetingDto.
#define Q3X_JX2_KEYS_TMeetingHistoryInfos(X) \
  X(BOX, meetingId, )                        \
  X(BOX, uniqueId, )                         \
  X(BOX, startDateTime, )                    \
  X(BOX, duration, )                         \
  X(BOX, type, )                             \
  X(BOX, creatorEmail, )                     \
  X(BOX, countAttachments, )                 \
  X(BOX, meetingUrl, )                       \
  X(BOX, subject, )
// This name differs from its element class by a single letter: TMeetingsHistoryInfos is the page,
// TMeetingHistoryInfos one entry. firstIndex gives the position of the page, so with 20 the third
// entry of items is at position 22 if its first entry is at 20.
#define Q3X_JX2_KEYS_TMeetingsHistoryInfos(X) \
  X(BOX, firstIndex, )                        \
  X(OLIST, items, MeetingHistoryInfos)        \
  X(BOX, count, )

// Workspaces and their members.
#define Q3X_JX2_KEYS_TWorkspaceCreateDto(X) \
  X(BOX, topic, )                           \
  X(BOX, name, )
// Has the same rows as TWorkspaceCreateDto but is a list of its own, so a key added to one is not
// added to the other.
#define Q3X_JX2_KEYS_TWorkspaceUpdateDto(X) \
  X(BOX, topic, )                           \
  X(BOX, name, )
// The counts are values from the server, and no member list comes with them. uniqueMeetingId is
// spelled as in TWorkspaceMeetingDto, while uid names the workspace itself.
#define Q3X_JX2_KEYS_TWorkspaceDto(X) \
  X(BOX, connectedMembersCount, )     \
  X(BOX, conversationId, )            \
  X(BOX, membersCount, )              \
  X(BOX, uid, )                       \
  X(BOX, topic, )                     \
  X(BOX, name, )                      \
  X(BOX, countUnreadMessages, )       \
  X(BOX, uniqueMeetingId, )
// Pages are chained by nextCursor and not by index, in the form {"nextCursor":..,"items":[..]}.
// There is no total, so the number of workspaces is known just after the last page has been read.
#define Q3X_JX2_KEYS_TCursorResponseDtoWorkspaceDto(X) \
  X(BOX, nextCursor, )                                 \
  X(OLIST, items, WorkspaceDto)
#define Q3X_JX2_KEYS_TWorkspacesInfoDto(X) X(BOX, totalUnreadMessages, )
// creator is a plain value here but a nested object in TMeetingInformationDto, so code written for
// one does not fit the other. serverAddress, serverRelay and audioOnly do keep the spelling of
// that class.
#define Q3X_JX2_KEYS_TWorkspaceMeetingDto(X) \
  X(BOX, meetingId, )                        \
  X(BOX, isCall, )                           \
  X(BOX, serverAddress, )                    \
  X(BOX, serverRelay, )                      \
  X(BOX, audioOnly, )                        \
  X(BOX, name, )                             \
  X(BOX, creator, )                          \
  X(BOX, isOrganizer, )                      \
  X(BOX, uniqueMeetingId, )
// A member is added by e-mail address with the moderator choice alongside. The update body has
// just isModerator, so it does not itself say which member is meant.
#define Q3X_JX2_KEYS_TWorkspaceMemberAddDto(X) \
  X(BOX, isModerator, )                        \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TWorkspaceMemberUpdateDto(X) X(BOX, isModerator, )
// onlinestatus, userid and usertype are lower case while firstName and lastName are not, and
// timezone differs from timeZoneID in TUserMeDto. Each spelling is part of the exchanged format,
// so do not even them out.
#define Q3X_JX2_KEYS_TWorkspaceMemberDto(X) \
  X(BOX, isModerator, )                     \
  X(BOX, firstName, )                       \
  X(BOX, isConnected, )                     \
  X(BOX, timezone, )                        \
  X(BOX, onlinestatus, )                    \
  X(BOX, userid, )                          \
  X(BOX, usertype, )                        \
  X(BOX, contactInfosSource, )              \
  X(BOX, language, )                        \
  X(BOX, lastName, )                        \
  X(BOX, email, )
// Uses the same cursor shape as the workspace list with another element class. The key lists are
// macros and have no element parameter, so each element class needs its own copy of the two rows.
#define Q3X_JX2_KEYS_TCursorResponseDtoWorkspaceMemberDto(X) \
  X(BOX, nextCursor, )                                       \
  X(OLIST, items, WorkspaceMemberDto)

// The error body of a failed call: {"exception":{"code":..,"message":..}}.
Q3X_JX2_INTERFACE(RestExceptionData, "{14055F08-753D-48EB-8CF1-5743E5C59572}")
Q3X_JX2_INTERFACE(RestException, "{9CCAC562-BD76-43BA-A548-EB7AE3A00DC1}")
Q3X_JX2_INTERFACE(DeviceInfoDto, "{A419B1A5-7D85-404D-824D-4680BCDA6673}")
Q3X_JX2_INTERFACE(LoginWithPasswordAndCaptchaDto, "{D9163977-82AC-4A75-84B4-10473E076CB8}")
Q3X_JX2_INTERFACE(LoginWithOtpDto, "{12556172-AF44-44DA-B634-6E7C17D0E078}")
Q3X_JX2_INTERFACE(LoginWithAuthorizationCodeDto, "{F4575D8A-C2AB-4D67-B024-192A3F4A36D1}")
Q3X_JX2_INTERFACE(LoginWithRememberMeTokenDto, "{18649FA5-4E18-4C29-9C30-3F4E09794E1B}")
Q3X_JX2_INTERFACE(LoginWithApiKeyDto, "{94415DBB-ED4D-4BBC-81E8-CC19D3D6ED2A}")
Q3X_JX2_INTERFACE(LoginRequestOtpDto, "{A0F50B60-8A52-4A7A-A42C-33B1AAC9E943}")
Q3X_JX2_INTERFACE(RefreshTokenDto, "{07DE7772-768D-4C2C-96F5-E92ACD90C5FB}")
Q3X_JX2_INTERFACE(UserToken, "{7B9CE44F-E07A-4990-9A06-57805BFA017E}")
Q3X_JX2_INTERFACE(CaptchaDto, "{116A5622-8FEC-4041-8E69-98BF5DAAA4EB}")
Q3X_JX2_INTERFACE(UserMeDto, "{5F0BC923-CCA3-42C0-AB0C-8CF64D80F157}")
Q3X_JX2_INTERFACE(UserDto, "{E8E94789-F689-45C8-A2B3-6701C04215C2}")
Q3X_JX2_INTERFACE(FeatureDto, "{7E0DCD2A-FE66-4DED-9AFA-D89574D1BF76}")
Q3X_JX2_INTERFACE(UserFeaturesDto, "{616DEBD3-2B08-4DC8-9B14-D2721CB17DB8}")
Q3X_JX2_INTERFACE(PrivacyDto, "{019DAC85-450D-4206-826C-A5561549B896}")
Q3X_JX2_INTERFACE(FileSharingTokenDto, "{5A48556B-4AD9-43A1-B481-CFAB5184A332}")
Q3X_JX2_INTERFACE(AddUserDto, "{EC22A746-230D-4886-BB32-3CAD8E476559}")
Q3X_JX2_INTERFACE(UserDeleteMyAccountDto, "{D01223D8-77E4-441F-94E2-9CC1C7F31699}")
Q3X_JX2_INTERFACE(PatchUserOnlineStatusDto, "{97498FC3-5032-4599-88C3-BD87866398E8}")
Q3X_JX2_INTERFACE(UserEmailFullNameDto, "{E7667FE2-9E8B-47AF-995D-914ABD572B81}")
Q3X_JX2_INTERFACE(SignUpUserDto, "{97D9E0CD-8E21-4CD2-92B4-7D1D970B282A}")
Q3X_JX2_INTERFACE(SignUpEmailDto, "{8243F866-2D59-4B4F-8011-DB28A7611840}")
Q3X_JX2_INTERFACE(SignUpValidationDto, "{49DB7385-A023-4D24-AF4A-9570EED40888}")
Q3X_JX2_INTERFACE(SignUpPasswordConstraintsDto, "{BA8314CB-0727-4F16-AA81-105D833ED400}")
Q3X_JX2_INTERFACE(SignUpFirstnameConstraintsDto, "{1B92459B-7624-429B-BE10-847CED4BA14F}")
Q3X_JX2_INTERFACE(SignUpLastnameConstraintsDto, "{CF77168C-86B7-47F0-B9BB-C5F7E233EE72}")
Q3X_JX2_INTERFACE(SignUpConstraintsDto, "{A6E47703-3193-4CF4-B1C2-4D70E2EE9EE8}")

Q3X_JX2_INTERFACE(CreateContactDto, "{F9863633-8FED-4010-AC2B-AEC53EB91245}")
Q3X_JX2_INTERFACE(PatchContactDto, "{4865D81A-4D6B-4DC2-9754-728305D49C17}")
Q3X_JX2_INTERFACE(ContactDto, "{CCFC5E54-3006-4ADD-8613-DD20819E2A8A}")
Q3X_JX2_INTERFACE(ListResponseDtoContactDto, "{237A94FA-18A3-4D5B-9B9A-0807E7AFB782}")
Q3X_JX2_INTERFACE(SearchContactDto, "{B8680C16-6798-4EAE-8B22-55FC2F842762}")
Q3X_JX2_INTERFACE(ListResponseDtoSearchContactDto, "{A9B5532A-D063-4887-B283-E0A4C53F9FA9}")
Q3X_JX2_INTERFACE(ActivityDto, "{4F58775A-186A-483B-99FA-55C88CB68520}")
Q3X_JX2_INTERFACE(IndexedResponseDtoActivityDto, "{C4614B5D-4A40-4693-810F-280A6217D740}")
Q3X_JX2_INTERFACE(ActivityInfoDto, "{6DED041C-0B4C-43DD-9714-385C2677D2AB}")
Q3X_JX2_INTERFACE(PatchActivitiesParamDto, "{B51BFB2B-5707-45E9-B5A7-F26A1ADF28F2}")
Q3X_JX2_INTERFACE(EventDto, "{2A86B980-339A-48C1-BE4A-8F22920009D9}")
Q3X_JX2_INTERFACE(ListResponseDtoEventDto, "{D8FE0FA6-D262-4952-8D35-581F7499AFDB}")
Q3X_JX2_INTERFACE(SettingsResponseDto, "{360C1A66-D8F8-4648-B9D8-D58D7B541176}")
Q3X_JX2_INTERFACE(SettingsPrivateDto, "{B6E8E06B-2391-44F1-9D5B-B05B97F067E1}")
Q3X_JX2_INTERFACE(IncomingPstnPhoneNumbersSettingsDto, "{B91360DC-9CDF-49B3-845E-547AEB70196A}")
Q3X_JX2_INTERFACE(OutlookSettingsDto, "{0675A737-35D9-4713-AFAE-25C5BCEA57E4}")
Q3X_JX2_INTERFACE(PstnInSettingsPhoneNumber, "{42552B87-5A80-4B5E-A2D7-B2EA591C99D5}")
Q3X_JX2_INTERFACE(AddDeviceTokenDto, "{288623EF-8878-4576-8AE3-FC6D8BE11A55}")
Q3X_JX2_INTERFACE(StatisticsDto, "{81857740-C471-4A11-AB73-44E045FBE741}")
Q3X_JX2_INTERFACE(UserQsvListDto, "{38678CC4-3413-4866-A7B8-C8B552797625}")
Q3X_JX2_INTERFACE(PingableServer, "{84BDDC6C-7533-410B-AE5B-0521C9270CC7}")
Q3X_JX2_INTERFACE(UserQsvSetReachableDto, "{C25935B1-3168-40CB-A3AA-2E39F14AA5AB}")

Q3X_JX2_INTERFACE(MeetingUserDto, "{5D3A7B5B-7EAF-40BF-BB0E-71130B971C6F}")
Q3X_JX2_INTERFACE(MeetingWaitingUserDto, "{AD17B918-252D-415F-B702-192D21F57C31}")
Q3X_JX2_INTERFACE(MeetingInformationDto, "{6356F1F0-B781-4250-BB2A-3F50F8825A71}")
Q3X_JX2_INTERFACE(MeetingDto, "{B9174773-0969-4466-8FF3-2B2D308F944D}")
Q3X_JX2_INTERFACE(ListResponseDtoMeetingDto, "{7F516E21-7E2A-40A6-B370-B9567058227F}")
Q3X_JX2_INTERFACE(MeetingNoAuthDto, "{52A38945-1B43-4B2B-9F82-6BC28E9BA886}")
Q3X_JX2_INTERFACE(MeetingJoinInfoDto, "{60AB55E4-EB31-47D3-A9D0-CAF5B1FBE035}")
Q3X_JX2_INTERFACE(MeetingCreateUpdateDto, "{5992BB65-A549-4DCE-B696-09BE8F1F4818}")
Q3X_JX2_INTERFACE(MeetingCallCreateDto, "{2B90E941-AA2D-450F-88ED-D0752A2D7B1D}")
Q3X_JX2_INTERFACE(MeetingCallReadDto, "{27471853-9277-41E6-8E42-3B48B0F08015}")
Q3X_JX2_INTERFACE(MeetingStatusDto, "{4E2535F0-B9DF-4E2C-883D-ACE5077238DD}")
Q3X_JX2_INTERFACE(MeetingRecordStatusDto, "{68330CA6-68FC-4AD3-A8E1-EC7E16BF253B}")
Q3X_JX2_INTERFACE(MeetingUserStatusDto, "{74EE38CF-F6AA-4960-80AC-404668EE8C31}")
Q3X_JX2_INTERFACE(MeetingConnectionStatusDto, "{622B75F9-7C9C-434E-8F8D-89DAF0C03C74}")
Q3X_JX2_INTERFACE(MeetingConnectionStatusReadDto, "{1D547765-DA2A-4AB7-A837-590217EA542F}")

Q3X_JX2_INTERFACE(MeetingAttachmentDto, "{0142FD4A-10FF-4845-9A07-A19C2D6113FB}")
Q3X_JX2_INTERFACE(MeetingAttachmentResponseDto, "{37C1BBA1-5D9C-4B0E-8544-D096811A1EA3}")
Q3X_JX2_INTERFACE(AttachmentFileDto, "{44DDF0CA-E48D-43B1-B3DD-5EDE5764E562}")
Q3X_JX2_INTERFACE(AttachmentFileUpdateDto, "{6281C08D-3630-4ED2-A84B-4B2DD9F6D5B4}")
Q3X_JX2_INTERFACE(AbstractAttachmentFileSearchResultDto, "{9B04B34F-E150-43B8-8F96-7998895CEC74}")
Q3X_JX2_INTERFACE(AttachmentFileSearchResponseDto, "{79118DBF-3AD8-41AA-82FC-CAB7661E1486}")
Q3X_JX2_INTERFACE(DataSource, "{E96C9A29-3C0A-4B54-B5D4-3A17B0241D3D}")
Q3X_JX2_INTERFACE(CommandInfo, "{E014E69E-DD0D-4529-8D49-AE9CCDCD5AD5}")
Q3X_JX2_INTERFACE(CommandMap, "{927B71DD-70FD-48DA-830F-824E66B79FA8}")
Q3X_JX2_INTERFACE(ActivationDataFlavor, "{51346208-C976-4531-90BE-53F9EB51970A}")
Q3X_JX2_INTERFACE(DataHandler, "{6ACA16A5-D97C-456A-9904-33F88F97D6C4}")

Q3X_JX2_INTERFACE(MeetingAttendeeDto, "{330A3DB8-D0EB-4C81-A9D9-20E7B7C69F89}")
Q3X_JX2_INTERFACE(MeetingAttendeeUpdateDto, "{4073F066-9C67-4C6A-85E7-E95CD82DA8C0}")
Q3X_JX2_INTERFACE(MeetingAttendeeRequestUnregisteredUserCreateDto, "{4EE8D2DB-F428-4223-A1A5-03577247D98F}")
Q3X_JX2_INTERFACE(MeetingAttendeeRequestUnauthenticatedUserCreateResponseDto,
                  "{60878ACC-FDCF-426B-A8B5-4306567B385A}")
Q3X_JX2_INTERFACE(MeetingAttendeeRequestStatusDto, "{93A78E69-D751-4E99-B28E-F08F7ED0C273}")
Q3X_JX2_INTERFACE(MeetingAttendeeRequestMultipleUpdateDto, "{E763AD89-2F77-4530-BC58-DF10A3A1E441}")
Q3X_JX2_INTERFACE(MeetingHistoryInfos, "{33398BD1-7D12-449D-A2D6-7B31C2BF87C6}")
Q3X_JX2_INTERFACE(MeetingsHistoryInfos, "{89EC9D14-4EE4-4DF0-8B4A-6BCDAF7C2B2F}")

Q3X_JX2_INTERFACE(WorkspaceCreateDto, "{7E06E2D1-F712-40A4-BB6D-055AE73406A4}")
Q3X_JX2_INTERFACE(WorkspaceUpdateDto, "{2DEF5263-D297-4BEB-8179-E40D8C79CB7B}")
Q3X_JX2_INTERFACE(WorkspaceDto, "{808E9087-EE6C-431E-B9F6-59A88CA6302A}")
Q3X_JX2_INTERFACE(CursorResponseDtoWorkspaceDto, "{84796DCA-7E92-4D06-ABA8-E8B6179093F0}")
Q3X_JX2_INTERFACE(WorkspacesInfoDto, "{35E4EBF9-EC61-4A94-9CAF-54EB8A3E207B}")
Q3X_JX2_INTERFACE(WorkspaceMeetingDto, "{4E571009-011D-474A-B229-DF7075EDEFE0}")
Q3X_JX2_INTERFACE(WorkspaceMemberAddDto, "{753350E9-6ECD-4A49-A752-EBB677F97A04}")
Q3X_JX2_INTERFACE(WorkspaceMemberUpdateDto, "{E4567920-C579-4360-BF3D-D9A70C130DC4}")
Q3X_JX2_INTERFACE(WorkspaceMemberDto, "{B3D1A65F-3773-4B6E-98FA-A3FA81E5F814}")
Q3X_JX2_INTERFACE(CursorResponseDtoWorkspaceMemberDto, "{2DB3ECC8-F448-4B11-ADAC-F0F17842E621}")

}  // namespace q3x::rest
