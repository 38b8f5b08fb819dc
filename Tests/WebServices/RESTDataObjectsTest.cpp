#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "Packages/Utils/Q3XFiles.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest::objects_test {

// An object nesting an answer class under a key, as answers of other areas
// do with the user token.
#define Q3X_JX2_KEYS_TTestTokenHolderDto(X) X(BOX, name, ) X(OBJ, userToken, UserToken)
Q3X_JX2_INTERFACE(TestTokenHolderDto, "{6C0E51D2-7A43-4B8E-9F21-0D3C5B7A9E64}")
Q3X_JX2_CLASS(TestTokenHolderDto, TQ3XJX2Response)

const std::string kGolden = std::string(VEXLO_SOURCE_DIR) + "/Tests/WebServices/RESTGolden/";

template <class T>
Ptr<IJX2> New() {
  return MakeAs<IJX2, T>();
}

TEST(RESTDataObjects, WriterFollowsTheBodyRules) {
  struct TCase {
    const char* Name;
    std::function<Ptr<IJX2>()> Build;
    const char* Expected;
  };
  const TCase cases[] = {
      {"untouched request", [] { return New<TLoginWithPasswordAndCaptchaDto>(); }, ""},
      {"empty text written",
       [] {
         auto o = MakeAs<ILoginRequestOtpDto, TLoginRequestOtpDto>();
         o->Setlogin("");
         return Ptr<IJX2>(o);
       },
       R"({"login":""})"},
      {"key set then emptied",
       [] {
         auto o = MakeAs<IRefreshTokenDto, TRefreshTokenDto>();
         o->SetrefreshToken("r");
         o->Setusername("u");
         o->SetrefreshToken(TValue());
         return Ptr<IJX2>(o);
       },
       R"({"username":"u"})"},
      {"never-set list", [] { return New<TUserMeDto>(); }, ""},
      {"empty set list",
       [] {
         auto o = MakeAs<IUserMeDto, TUserMeDto>();
         o->SetcustomersManager(NewJX2ValueList());
         return Ptr<IJX2>(o);
       },
       R"({"customersManager":[]})"},
      {"nested object set but empty",
       [] {
         auto o = MakeAs<ILoginWithRememberMeTokenDto, TLoginWithRememberMeTokenDto>();
         o->SetdeviceInfo(MakeAs<IDeviceInfoDto, TDeviceInfoDto>());
         o->SetrememberMeToken("rm");
         return Ptr<IJX2>(o);
       },
       R"({"deviceInfo":{},"rememberMeToken":"rm"})"},
      {"value before key, JSON types kept",
       [] {
         auto o = MakeAs<IUserMeDto, TUserMeDto>();
         o->SetisManager(true);
         o->SetlastName("O\"Neil\\\n");
         auto list = NewJX2ValueList();
         list->Add(7);
         list->Add(2.5);
         list->Add(2.0);
         list->Add(uint64_t{18446744073709551615u});
         o->SetcustomersManager(list);
         auto dic = NewJX2StrValueDic();
         dic->Add("b", false);
         dic->Add("a", "1");
         o->Setfeatures(dic);
         return Ptr<IJX2>(o);
       },
       R"({"isManager":true,"lastName":"O\"Neil\\\n","features":{"b":false,"a":"1"},)"
       R"("customersManager":[7,2.5,2.0,18446744073709551615]})"},
      {"object list as a top-level array",
       [] {
         auto list = NewJX2ObjList();
         auto f = MakeAs<IFeatureDto, TFeatureDto>();
         f->Setkey("k");
         f->Setvalue("v");
         list->Add(Ptr<IJX2>(f));
         list->Add(New<TFeatureDto>());
         return Ptr<IJX2>(list);
       },
       R"([{"value":"v","key":"k"},{}])"},
      {"value list beside a boxed value",
       [] {
         auto o =
             MakeAs<IMeetingAttendeeRequestMultipleUpdateDto, TMeetingAttendeeRequestMultipleUpdateDto>();
         o->SetlistRequestId(NewJX2ValueList());
         o->GetlistRequestId()->Add("r1");
         o->GetlistRequestId()->Add("r2");
         o->Setstatus("ACCEPTED");
         return Ptr<IJX2>(o);
       },
       R"({"listRequestId":["r1","r2"],"status":"ACCEPTED"})"},
      {"credential written as text",
       [] {
         auto o = MakeAs<IUserDeleteMyAccountDto, TUserDeleteMyAccountDto>();
         o->Setpassword(TQ3XSecureString("scryptsha1:abc"));
         return Ptr<IJX2>(o);
       },
       R"({"password":"scryptsha1:abc"})"},
  };
  for (const TCase& c : cases) EXPECT_EQ(JX2ToJSON(c.Build()), c.Expected) << c.Name;

  // A credential longer than the first buffer comes out whole.
  const std::string longSecret = "scryptsha1:" + std::string(5000, 'k');
  auto o = MakeAs<IUserDeleteMyAccountDto, TUserDeleteMyAccountDto>();
  o->Setpassword(TQ3XSecureString(longSecret));
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(o)), R"({"password":")" + longSecret + R"("})");

  // Text that is not UTF-8 would make an invalid body: refused, in values
  // and credentials alike; multi-byte characters pass as they are.
  const char* invalid[] = {"\xff", "a\x80", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80"};
  for (const char* text : invalid) {
    auto u = MakeAs<IUserDto, TUserDto>();
    u->Setemail(text);
    EXPECT_THROW(JX2ToJSON(Ptr<IJX2>(u)), EJX2Error) << text;
    auto d = MakeAs<IUserDeleteMyAccountDto, TUserDeleteMyAccountDto>();
    d->Setpassword(TQ3XSecureString(text));
    EXPECT_THROW(JX2ToJSON(Ptr<IJX2>(d)), EJX2Error) << text;
  }
  auto u = MakeAs<IUserDto, TUserDto>();
  u->Setemail("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(u)), "{\"email\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}");
}

TEST(RESTDataObjects, ReaderKeepsTypesAndGivesInfosToTheAnswerOnly) {
  Ptr<IUserToken> token = Ptr<IUserToken>(JX2Decode<TUserToken>(
      R"({"sessionTokenExpiryDelay":3600,"refreshToken":"r1","rememberMeToken":"","sessionToken":"jwt:abc",)"
      R"("refreshTokenExpiryDelay":2592000,"unknown":{"a":[1]}})"));
  EXPECT_EQ(token->GetsessionToken().AsString(), "jwt:abc");
  EXPECT_EQ(token->GetsessionTokenExpiryDelay().AsInteger(), 3600);
  EXPECT_EQ(token->GetrefreshTokenExpiryDelay().AsInteger(), 2592000);
  EXPECT_TRUE(token->GetrememberMeToken().IsText());
  EXPECT_EQ(token->GetrememberMeToken().AsString(), "");
  EXPECT_TRUE(Query<IQ3XJX2Response>(token)->GetInfos());

  auto holder = JX2Decode<TTestTokenHolderDto>(R"({"name":null,"userToken":{"sessionToken":"s"}})");
  EXPECT_TRUE(holder->Getname().IsEmpty());
  ASSERT_TRUE(holder->GetuserToken());
  EXPECT_EQ(holder->GetuserToken()->GetsessionToken().AsString(), "s");
  EXPECT_FALSE(Query<IQ3XJX2Response>(holder->GetuserToken())->GetInfos());
  EXPECT_TRUE(holder->GetInfos());
}

TEST(RESTDataObjects, ReaderValues) {
  auto me = JX2Decode<TUserMeDto>(
      R"({"isManager":12345678901,"isSystemAdmin":18446744073709551615,"isUserManager":-3,"source":1.25,)"
      R"("features":{"x":"1","y":true,"z":false,"n":5},"customersManager":["a",2,null],"email":"e@x"})");
  EXPECT_EQ(me->GetisManager().AsInt64(), 12345678901);
  EXPECT_EQ(me->GetisManager().ToString(), "12345678901");
  EXPECT_EQ(me->GetisSystemAdmin().AsUInt64(), 18446744073709551615u);
  EXPECT_EQ(me->GetisSystemAdmin().ToString(), "18446744073709551615");
  EXPECT_EQ(me->GetisUserManager().AsInteger(), -3);
  EXPECT_EQ(me->Getsource().AsExtended(), 1.25);
  EXPECT_TRUE(me->GetfirstName().IsEmpty());
  auto features = me->Getfeatures();
  ASSERT_EQ(features->Count(), 4);
  const char* keys[] = {"x", "y", "z", "n"};
  const char* texts[] = {"1", "true", "false", "5"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(features->KeyAt(i), keys[i]);
    EXPECT_EQ(features->ValueAt(i).AsString(), texts[i]);
  }
  EXPECT_EQ(features->Items("y").Kind(), TValue::TKind::Boolean);
  auto customers = me->GetcustomersManager();
  ASSERT_EQ(customers->Count(), 3);
  EXPECT_EQ(customers->Items(1).AsInteger(), 2);
  EXPECT_TRUE(customers->Items(2).IsEmpty());

  // Elements are objects of the key's element class, keys in body order.
  auto answer = JX2Decode<TUserFeaturesDto>(R"({"features":[{"key":"k1","value":"v1"},{"value":true}]})");
  ASSERT_EQ(answer->Getfeatures()->Count(), 2);
  Ptr<IFeatureDto> first;
  ASSERT_TRUE(Supports<IFeatureDto>(answer->Getfeatures()->Items(0), first));
  EXPECT_EQ(first->Getkey().AsString(), "k1");
  EXPECT_EQ(first->Getvalue().AsString(), "v1");
  EXPECT_EQ(dynamic_cast<TIJX2&>(*answer->Getfeatures()->Items(1)).JX2Class().Name, "TFeatureDto");
  EXPECT_EQ(answer->Getfeatures(), answer->Getfeatures());

  // Blank bodies give an empty object.
  EXPECT_TRUE(JX2Decode<TUserToken>(" \r\n")->GetsessionToken().IsEmpty());
}

TEST(RESTDataObjects, ReaderRejectsWhatAFieldCannotHold) {
  const char* bodies[] = {
      R"({"sessionToken":{"a":1}})", R"({"sessionToken":[1]})", "not json",
      R"([{"sessionToken":"s"}])",   R"({"sessionToken":"s")",
  };
  for (const char* body : bodies) EXPECT_THROW(JX2Decode<TUserToken>(body), EJX2Error) << body;
  const char* features[] = {R"({"features":{"a":1}})", R"({"features":[1]})", R"({"features":[null]})",
                            R"({"features":[{"key":"k"},null]})"};
  for (const char* body : features) EXPECT_THROW(JX2Decode<TUserFeaturesDto>(body), EJX2Error) << body;
  EXPECT_THROW(JX2Decode<TUserMeDto>(R"({"features":{"x":{"y":1}}})"), EJX2Error);
  EXPECT_THROW(JX2Decode<TUserMeDto>(R"({"customersManager":[[1]]})"), EJX2Error);
  // Nesting past the fixed depth fails before the tree is read.
  const size_t deep = size_t{1} << 20;
  EXPECT_THROW(JX2Decode<TUserMeDto>("{\"a\":" + std::string(deep, '[') + std::string(deep, ']') + "}"),
               EJX2Error);
}

TEST(RESTDataObjects, TextFormAndConversionsOfABoxedValue) {
  const std::pair<TValue, const char*> texts[] = {
      {TValue(), ""},         {TValue(true), "true"},     {TValue(false), "false"},
      {TValue(-42), "-42"},   {TValue(0.5), "0.5"},       {TValue(1e21), "1e+21"},
      {TValue(2.0), "2.0"},   {TValue(-100.0), "-100.0"}, {TValue(1e-7), "1e-07"},
      {TValue("x y"), "x y"}, {TValue(uint64_t{7}), "7"}, {TValue(TQ3XSecureString("pw")), "pw"},
  };
  for (const auto& [v, text] : texts) EXPECT_EQ(v.ToString(), text) << text;
  EXPECT_EQ(TValue().AsInteger(), 0);
  EXPECT_FALSE(TValue().AsBoolean());
  EXPECT_THROW(TValue(int64_t{1} << 40).AsInteger(), EInvalidCast);
  EXPECT_THROW(TValue("5").AsInteger(), EInvalidCast);
  EXPECT_THROW(TValue(uint64_t{18446744073709551615u}).AsInt64(), EInvalidCast);
  EXPECT_THROW(TValue(1).AsBoolean(), EInvalidCast);
  EXPECT_EQ(TValue("abc").Kind(), TValue::TKind::Text);
}

TEST(RESTDataObjects, DroppedCredentialIsWiped) {
  static std::string wiped;
  wiped.clear();
  SetSecureWipeObserver(
      [](const void* AData, size_t ASize) { wiped.assign(static_cast<const char*>(AData), ASize); });
  {
    auto o = MakeAs<ISignUpUserDto, TSignUpUserDto>();
    o->Setpassword(TQ3XSecureString(std::string("scryptsha1:secret")));
    EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(o)), R"({"password":"scryptsha1:secret"})");
    EXPECT_TRUE(wiped.empty());
  }
  SetSecureWipeObserver(nullptr);
  EXPECT_EQ(wiped, std::string(17, '$'));
}

TEST(RESTDataObjects, CloneIsDeep) {
  auto answer = JX2Decode<TUserFeaturesDto>(R"({"features":[{"key":"k","value":"v"}]})");
  Ptr<IUserFeaturesDto> copy = As<IUserFeaturesDto>(answer->Clone());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->Getfeatures(), answer->Getfeatures());
  copy->Getfeatures()->Add(MakeAs<IJX2, TFeatureDto>());
  As<IFeatureDto>(copy->Getfeatures()->Items(0))->Setkey("changed");
  EXPECT_EQ(answer->Getfeatures()->Count(), 1);
  EXPECT_EQ(As<IFeatureDto>(answer->Getfeatures()->Items(0))->Getkey().AsString(), "k");
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(As<IJX2>(answer->Clone()))), R"({"features":[{"value":"v","key":"k"}]})");

  // The answer's copy carries copies of its infos, the request infos too.
  Ptr<IQ3XJX2ResponseInfos> infos = answer->GetInfos();
  infos->SetStatusCode(200);
  auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  request->GetQuery()->Add("login", "a b");
  infos->SetRequest(request);
  auto error = MakeAs<IRestExceptionData, TRestExceptionData>();
  error->Setcode(1031);
  infos->SetRestExceptionData(error);
  Ptr<IQ3XJX2ResponseInfos> copied = As<IQ3XJX2Response>(answer->CloneSelf())->GetInfos();
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, infos);
  EXPECT_EQ(copied->GetStatusCode().AsInteger(), 200);
  auto copiedRequest = As<IQ3XJX2RequestInfos>(copied->GetRequest());
  ASSERT_TRUE(copiedRequest);
  EXPECT_NE(copiedRequest, request);
  EXPECT_NE(copiedRequest->GetQuery(), request->GetQuery());
  EXPECT_EQ(copiedRequest->GetQuery()->Items("login").AsString(), "a b");
  EXPECT_EQ(copied->GetRestExceptionData()->Getcode().AsInteger(), 1031);
  EXPECT_NE(copied->GetRestExceptionData(), error);

  // A nested answer's copy stays bare.
  auto holder = JX2Decode<TTestTokenHolderDto>(R"({"userToken":{"sessionToken":"s"}})");
  auto holderCopy = As<ITestTokenHolderDto>(holder->Clone());
  EXPECT_NE(holderCopy->GetuserToken(), holder->GetuserToken());
  EXPECT_FALSE(Query<IQ3XJX2Response>(holderCopy->GetuserToken())->GetInfos());
}

TEST(RESTDataObjects, CloneToNeedsTheSameClass) {
  auto source = MakeAs<IUserDto, TUserDto>();
  source->Setemail("e@x");
  auto same = MakeAs<IUserDto, TUserDto>();
  source->CloneTo(same);
  EXPECT_EQ(same->Getemail().AsString(), "e@x");
  EXPECT_THROW(source->CloneTo(MakeAs<IJX2, TUserMeDto>()), EInvalidCast);
  EXPECT_THROW(source->CloneTo(nullptr), EInvalidCast);

  // A copy onto itself keeps every list and value.
  auto answer = JX2Decode<TUserFeaturesDto>(R"({"features":[{"key":"k","value":"v"}]})");
  answer->CloneTo(Ptr<IJX2>(answer));
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(answer)), R"({"features":[{"value":"v","key":"k"}]})");
  Ptr<IJX2ObjList> list = answer->Getfeatures();
  list->CloneTo(Ptr<IJX2>(list));
  EXPECT_EQ(list->Count(), 1);
  source->CloneTo(Ptr<IJX2>(source));
  EXPECT_EQ(source->Getemail().AsString(), "e@x");
}

TEST(RESTDataObjects, SetAndGetShareListsAndCopyValues) {
  auto me = MakeAs<IUserMeDto, TUserMeDto>();
  EXPECT_FALSE(me->GetcustomersManager());
  auto list = NewJX2ValueList();
  me->SetcustomersManager(list);
  list->Add("c1");
  EXPECT_EQ(me->GetcustomersManager(), list);
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(me)), R"({"customersManager":["c1"]})");
  me->SetcustomersManager(nullptr);
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(me)), "");
}

TEST(RESTInfos, NewRequestAndResponseInfos) {
  auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  EXPECT_EQ(request->GetManaged().Kind(), TValue::TKind::Boolean);
  EXPECT_TRUE(request->GetManaged().AsBoolean());
  EXPECT_TRUE(request->GetBaseURI().IsEmpty());
  EXPECT_TRUE(request->GetTag().IsEmpty());
  const std::set<IJX2StrValueDic*> dics = {request->GetHeaders().get(), request->GetPath().get(),
                                           request->GetQuery().get()};
  EXPECT_EQ(dics.size(), 3u);
  for (IJX2StrValueDic* d : dics) EXPECT_EQ(d->Count(), 0);
  request->GetQuery()->Add("k", "v");
  EXPECT_EQ(request->GetQuery()->Count(), 1);
  EXPECT_THROW(request->GetQuery()->Add("k", "w"), EListError);

  auto response = MakeAs<IQ3XJX2Response, TQ3XJX2Response>();
  Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
  ASSERT_TRUE(infos);
  EXPECT_EQ(response->GetInfos(), infos);
  for (const TValue& v :
       {infos->GetSuccess(), infos->GetStatusCode(), infos->GetStatusText(), infos->GetBody()})
    EXPECT_TRUE(v.IsEmpty());
  EXPECT_FALSE(infos->GetSuccess().AsBoolean());
  EXPECT_FALSE(infos->GetRequest());
  EXPECT_FALSE(infos->GetRestExceptionData());
  EXPECT_TRUE(Supports<IQ3XJX2Response>(MakeAs<IUserToken, TUserToken>()));
  EXPECT_TRUE(Supports<IQ3XJX2Request>(MakeAs<ISignUpUserDto, TSignUpUserDto>()));
  EXPECT_FALSE(Supports<IQ3XJX2Response>(MakeAs<IFeatureDto, TFeatureDto>()));
}

TEST(RESTDataObjects, ErrorBody) {
  auto ex = JX2Decode<TRestException>(R"({"exception":{"code":1031,"message":"bad address"},"x":1})");
  ASSERT_TRUE(ex->Getexception());
  EXPECT_EQ(ex->Getexception()->Getcode().AsInteger(), 1031);
  EXPECT_EQ(ex->Getexception()->Getmessage().AsString(), "bad address");
  EXPECT_FALSE(JX2Decode<TRestException>(R"({"error":"x"})")->Getexception());
}

std::string ClassName(const Ptr<IJX2>& AObject) {
  auto* object = dynamic_cast<TIJX2*>(AObject.get());
  return object ? std::string(object->JX2Class().Name) : "(nil)";
}

// The element classes of a decoded list, in list order.
std::string ElementClasses(const Ptr<IJX2ObjList>& AList) {
  if (!AList) return "(nil)";
  std::string out;
  for (int32_t i = 0; i < AList->Count(); ++i) out += (i ? "," : "") + ClassName(AList->Items(i));
  return out;
}

TEST(RESTDataObjects, DecodedAnswersOfMeetingsFilesAndWorkspaces) {
  // Meetings of a list without attendees or waiting list keep both nil.
  auto meetings = JX2Decode<TListResponseDtoMeetingDto>(
      R"({"items":[{"uniqueId":"u1","subject":"Plan"},{"attendees":[{"userKey":"k1","organizer":true}],)"
      R"("waitingList":[{"requestId":"q1"}]}]})");
  ASSERT_EQ(ElementClasses(meetings->Getitems()), "TMeetingDto,TMeetingDto");
  auto first = As<IMeetingDto>(meetings->Getitems()->Items(0));
  EXPECT_FALSE(first->Getattendees());
  EXPECT_FALSE(first->GetwaitingList());
  EXPECT_EQ(first->Getsubject().ToString(), "Plan");
  auto second = As<IMeetingDto>(meetings->Getitems()->Items(1));
  EXPECT_EQ(ElementClasses(second->Getattendees()), "TMeetingUserDto");
  EXPECT_TRUE(As<IMeetingUserDto>(second->Getattendees()->Items(0))->Getorganizer().AsBoolean());
  EXPECT_EQ(ElementClasses(second->GetwaitingList()), "TMeetingWaitingUserDto");
  EXPECT_EQ(As<IMeetingWaitingUserDto>(second->GetwaitingList()->Items(0))->GetrequestId().ToString(), "q1");

  // The creator of a meeting is a nested object of its own class.
  auto information = JX2Decode<TMeetingInformationDto>(
      R"({"creator":{"fullName":"Ann Lee","email":"ann@x"},"options":["REC"],"pinCode":"0042"})");
  ASSERT_TRUE(information->Getcreator());
  EXPECT_EQ(ClassName(information->Getcreator()), "TUserEmailFullNameDto");
  EXPECT_EQ(information->Getcreator()->GetfullName().ToString(), "Ann Lee");
  EXPECT_EQ(information->Getoptions()->Items(0).ToString(), "REC");
  EXPECT_EQ(information->GetpinCode().ToString(), "0042");
  EXPECT_FALSE(JX2Decode<TMeetingInformationDto>(R"({"subject":"s"})")->Getcreator());

  auto join = JX2Decode<TMeetingJoinInfoDto>(
      R"({"pstnInSettingsPhoneNumbers":[{"phoneNumber":"+331"},{"language":"fr"}],"webRtcEnabled":true})");
  EXPECT_EQ(ElementClasses(join->GetpstnInSettingsPhoneNumbers()),
            "TPstnInSettingsPhoneNumber,TPstnInSettingsPhoneNumber");
  EXPECT_EQ(As<IPstnInSettingsPhoneNumber>(join->GetpstnInSettingsPhoneNumbers()->Items(0))
                ->GetphoneNumber()
                .ToString(),
            "+331");

  // A search page of files tells the page counts and how many files, not
  // what each file is.
  auto files = JX2Decode<TAttachmentFileSearchResponseDto>(
      R"({"attachmentFiles":[{"id":"f1","name":"a.pdf"},{"size":3},{}],"totalPages":4,"totalElements":31})");
  EXPECT_EQ(ElementClasses(files->GetattachmentFiles()),
            "TAbstractAttachmentFileSearchResultDto,TAbstractAttachmentFileSearchResultDto,"
            "TAbstractAttachmentFileSearchResultDto");
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(JX2KeyLine(dynamic_cast<TIJX2&>(*files->GetattachmentFiles()->Items(i)).JX2Class()),
              "TAbstractAttachmentFileSearchResultDto: ");
    EXPECT_EQ(JX2ToJSON(files->GetattachmentFiles()->Items(i)), "");
  }
  EXPECT_EQ(files->GettotalPages().AsInteger(), 4);
  EXPECT_EQ(files->GettotalElements().AsInteger(), 31);
  EXPECT_TRUE(Supports<IAbstractAttachmentFileSearchResultDto>(files->GetattachmentFiles()->Items(0)));

  // Past meetings without items.
  auto past = JX2Decode<TMeetingsHistoryInfos>(R"({"firstIndex":20,"count":0})");
  EXPECT_FALSE(past->Getitems());
  EXPECT_EQ(past->GetfirstIndex().AsInteger(), 20);
  EXPECT_EQ(past->Getcount().AsInteger(), 0);

  // Workspaces of a page are answer objects held bare.
  auto page = JX2Decode<TCursorResponseDtoWorkspaceDto>(
      R"({"items":[{"uid":"w1","conversationId":9007199254740993,"membersCount":3},{"uid":"w2"}]})");
  EXPECT_TRUE(page->GetnextCursor().IsEmpty());
  EXPECT_TRUE(page->GetInfos());
  ASSERT_EQ(ElementClasses(page->Getitems()), "TWorkspaceDto,TWorkspaceDto");
  auto workspace = As<IWorkspaceDto>(page->Getitems()->Items(0));
  EXPECT_FALSE(Query<IQ3XJX2Response>(workspace)->GetInfos());
  EXPECT_EQ(workspace->GetconversationId().AsInt64(), 9007199254740993);
  EXPECT_EQ(As<IWorkspaceDto>(page->Getitems()->Items(1))->Getuid().ToString(), "w2");
  auto members = JX2Decode<TCursorResponseDtoWorkspaceMemberDto>(
      R"({"nextCursor":"c2","items":[{"onlinestatus":"ONLINE","userid":4294967295,"usertype":"REGISTERED",)"
      R"("onlineStatus":"x","userId":1}]})");
  EXPECT_EQ(members->GetnextCursor().ToString(), "c2");
  auto member = As<IWorkspaceMemberDto>(members->Getitems()->Items(0));
  EXPECT_FALSE(Query<IQ3XJX2Response>(member)->GetInfos());
  EXPECT_EQ(member->Getonlinestatus().ToString(), "ONLINE");
  EXPECT_EQ(member->Getuserid().AsInt64(), 4294967295);
  EXPECT_EQ(member->Getusertype().ToString(), "REGISTERED");

  // The content holder's nested objects.
  auto handlerObject = jx2detail::NewBare<TDataHandler>();
  JX2FromJSON(R"({"commandMap":{"mimeTypes":["text/plain"]},"dataSource":{"name":"n"},)"
              R"("allCommands":[{"commandName":"view"}],"transferDataFlavors":[{"mimeType":"text/html"}]})",
              *handlerObject);
  auto handler = As<IDataHandler>(handlerObject);
  ASSERT_TRUE(handler->GetcommandMap());
  EXPECT_EQ(ClassName(handler->GetcommandMap()), "TCommandMap");
  EXPECT_EQ(handler->GetcommandMap()->GetmimeTypes()->Items(0).ToString(), "text/plain");
  ASSERT_TRUE(handler->GetdataSource());
  EXPECT_EQ(ClassName(handler->GetdataSource()), "TDataSource");
  EXPECT_EQ(handler->GetdataSource()->Getname().ToString(), "n");
  EXPECT_EQ(ElementClasses(handler->GetallCommands()), "TCommandInfo");
  EXPECT_EQ(ElementClasses(handler->GettransferDataFlavors()), "TActivationDataFlavor");
  EXPECT_FALSE(handler->GetpreferredCommands());
}

TEST(RESTDataObjects, KeyListAndIdentities) {
  std::ostringstream lines;
  std::set<std::string> guids;
  size_t count = 0;
  for (TJX2ClassRef c : RESTDataObjectClasses()) {
    lines << JX2KeyLine(c()) << '\n';
    guids.insert(c().IID.ToString());
    ++count;
  }
  EXPECT_EQ(lines.str(), ReadWholeFile(kGolden + "rest_keys.txt"));
  for (const TGUID& g : {IJX2::IID, IJX2ValueList::IID, IJX2ObjList::IID, IJX2StrValueDic::IID,
                         IQ3XJX2RequestInfos::IID, IQ3XJX2ResponseInfos::IID, IQ3XJX2Request::IID,
                         IQ3XJX2Response::IID, IRestEngine::IID, IQ3XCloneable::IID}) {
    guids.insert(g.ToString());
    ++count;
  }
  EXPECT_EQ(guids.size(), count);
}

}  // namespace q3x::rest::objects_test
