// NotificationStore.xml in the configuration folder: for each server address
// and each user's e-mail address (both lower case), the creation date of the
// newest activity shown, as signed milliseconds since 1970-01-01 UTC:
//
//   <Servers><Server><Address/><Logins><Login><Email/><Date/></Login>…
//
// Every call reads the file anew and every write saves it whole. A file that
// cannot be read as such (not XML, another root, above
// Q3XNotificationStoreMaxSize bytes) counts as missing, with a warning; the
// next write moves it aside as "NotificationStore.xml.bad" and starts anew.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Client/Src/Q3XNotificationContracts.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

inline constexpr int64_t Q3XNotificationStoreMaxSize = 4 * 1024 * 1024;
inline constexpr char Q3XNotificationStoreFileName[] = "NotificationStore.xml";

class TQ3XNotificationStore : public TInterfacedObject, public IQ3XNotificationStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNotificationStore)
  // AConnectInfos is required ("ci"). AConfigDir: the folder of the file;
  // empty for the user's configuration folder.
  explicit TQ3XNotificationStore(const Ptr<IQ3XConnectInfos>& AConnectInfos, std::string AConfigDir = {});
  TDateTime ReadLastDate() override;
  void WriteLastDate(TDateTime ADate) override;

  std::string FileName() const;

 private:
  std::string ConfigDir() const;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  std::string FConfigDir;
};

// The milliseconds stored for AServer and AEmail (compared in lower case)
// in a file's text; false when the text is not a store or holds no such
// entry. For the store itself and its fuzz target.
bool NotificationStoreFindDate(std::string_view AText, const std::string& AServer, const std::string& AEmail,
                               int64_t& AMilliseconds);

}  // namespace q3x
