/*
 * Keeps one date per server address and e-mail address in a small XML file, using libxml2 for
 * parsing and saving. Reading and writing share the same path: NsLoadStore checks and parses the
 * file into a document, then NsLocate finds the Server and Login elements for the current
 * connection. A write changes that tree, or a new one when nothing usable was loaded, and saves it
 * whole through a temporary file. No document is kept between calls, so the file is the only
 * state. Failures are logged and never reported to the caller, who gets a zero date from a failed
 * read.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "Client/Src/impl/Q3XNotificationStoreImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace notification_store_detail {

namespace nsfs = std::filesystem;

// The document owns every node below it, so freeing it once is enough and no node may be freed on
// its own.
struct NsTDocFree {
  void operator()(xmlDoc* ADoc) const { xmlFreeDoc(ADoc); }
};
using NsTDoc = std::unique_ptr<xmlDoc, NsTDocFree>;

// No network, no entity expansion, no DTD loading, no error printing.
constexpr int kNsParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS;

// Accepts nil, so callers need no check of their own. An element in a namespace does not match: a
// root Servers with a default xmlns is refused as a store.
bool NsIsElement(const xmlNode* ANode, const char* AName) {
  return ANode && ANode->type == XML_ELEMENT_NODE && ANode->ns == nullptr &&
         xmlStrcmp(ANode->name, reinterpret_cast<const xmlChar*>(AName)) == 0;
}

// Looks at direct children only and takes a nil parent, so that lookups can be nested without a
// check at each level.
xmlNode* NsFirstChild(xmlNode* AParent, const char* AName) {
  for (xmlNode* n = AParent ? AParent->children : nullptr; n; n = n->next)
    if (NsIsElement(n, AName)) return n;
  return nullptr;
}

// libxml2 allocates the content for the caller, hence the copy followed by xmlFree. A missing
// element and an empty one both give an empty string.
std::string NsTextOf(xmlNode* ANode) {
  if (!ANode) return {};
  xmlChar* content = xmlNodeGetContent(ANode);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

const xmlChar* NsX(const char* AText) { return reinterpret_cast<const xmlChar*>(AText); }

// The document of AText when it is a store (root "Servers"); nil otherwise.
NsTDoc NsParseStore(std::string_view AText) {
  // Checked before the parse, which also keeps the size within the int that xmlReadMemory takes.
  if (AText.size() > static_cast<size_t>(Q3XNotificationStoreMaxSize)) return nullptr;
  NsTDoc doc(xmlReadMemory(AText.data(), static_cast<int>(AText.size()), Q3XNotificationStoreFileName,
                           nullptr, kNsParseOptions));
  // A store never has a document type: one with entities is refused.
  if (!doc || doc->intSubset || doc->extSubset || !NsIsElement(xmlDocGetRootElement(doc.get()), "Servers"))
    return nullptr;
  return doc;
}

// Both pointers are borrowed from the document and die with it. Login is set only together with
// Server.
struct NsTEntry {
  xmlNode* Server = nullptr;
  xmlNode* Login = nullptr;
};

// The first Server whose Address matches, and within it the first Login
// whose Email matches (both in lower case).
NsTEntry NsLocate(xmlDoc* ADoc, const std::string& AServer, const std::string& AEmail) {
  NsTEntry entry;
  for (xmlNode* s = xmlDocGetRootElement(ADoc)->children; s; s = s->next) {
    if (!NsIsElement(s, "Server") || AsciiLowerCopy(NsTextOf(NsFirstChild(s, "Address"))) != AServer)
      continue;
    // Set even when no Login matches below, so that WriteLastDate can add the new Login to this
    // Server instead of making a second one.
    entry.Server = s;
    for (xmlNode* l = NsFirstChild(s, "Logins") ? NsFirstChild(s, "Logins")->children : nullptr; l;
         l = l->next)
      if (NsIsElement(l, "Login") && AsciiLowerCopy(NsTextOf(NsFirstChild(l, "Email"))) == AEmail) {
        entry.Login = l;
        break;
      }
    break;
  }
  return entry;
}

// The whole trimmed text must be one signed decimal number: " -5 " gives -5, while "12x", an empty
// text and a number beyond 64 bits fail. AValue counts only when the result is true, since "12x"
// has already stored 12 in it.
bool NsParseMilliseconds(const std::string& AText, int64_t& AValue) {
  const std::string_view t = TrimBlanks(AText);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), AValue);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

// Missing is the normal first start and passes without a warning; Corrupt is warned about, and a
// write also moves the file aside. Only Read comes with a document in ADoc.
enum class NsTFileState { Missing, Corrupt, Read };

// Reads the file into ADoc; a file above the size limit is not read.
NsTFileState NsLoadStore(const std::string& APath, NsTDoc& ADoc) {
  std::error_code ec;
  if (!nsfs::exists(APath, ec)) return NsTFileState::Missing;
  const uintmax_t size = nsfs::file_size(APath, ec);
  if (ec || size > static_cast<uintmax_t>(Q3XNotificationStoreMaxSize)) return NsTFileState::Corrupt;
  std::ifstream in(APath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened has its fail bit set without end of file, so it ends up here as
  // Corrupt and not as an empty text.
  if (!in && !in.eof()) return NsTFileState::Corrupt;
  ADoc = NsParseStore(text);
  return ADoc ? NsTFileState::Read : NsTFileState::Corrupt;
}

}  // namespace notification_store_detail
using namespace notification_store_detail;

bool NotificationStoreFindDate(std::string_view AText, const std::string& AServer, const std::string& AEmail,
                               int64_t& AMilliseconds) {
  NsTDoc doc = NsParseStore(AText);
  if (!doc) return false;
  const NsTEntry entry = NsLocate(doc.get(), AsciiLowerCopy(AServer), AsciiLowerCopy(AEmail));
  return entry.Login && NsParseMilliseconds(NsTextOf(NsFirstChild(entry.Login, "Date")), AMilliseconds);
}

TQ3XNotificationStore::TQ3XNotificationStore(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                             std::string AConfigDir)
    : FConnectInfos(AConnectInfos), FConfigDir(std::move(AConfigDir)) {
  Q3X_ASSERT(FConnectInfos != nullptr, "ci");
}

// Worked out anew on each call, so without a folder of its own the store follows
// TQ3XPathManager::ConfigDir as it stands at that moment.
std::string TQ3XNotificationStore::ConfigDir() const {
  return FConfigDir.empty() ? TQ3XPathManager::ConfigDir : FConfigDir;
}

std::string TQ3XNotificationStore::FileName() const {
  return (nsfs::path(ConfigDir()) / Q3XNotificationStoreFileName).string();
}

// Zero stands for "no date" in every case: no file, an unreadable one, no entry for this user, or
// a bad date. This method only reads; an unreadable file stays in place until the next write.
TDateTime TQ3XNotificationStore::ReadLastDate() {
  NsTDoc doc;
  const NsTFileState state = NsLoadStore(FileName(), doc);
  if (state == NsTFileState::Corrupt)
    LogHook()->LogWarning(this,
                          "The notification store " + FileName() + " cannot be read; it counts as empty");
  if (state != NsTFileState::Read) return TDateTime(0);
  const NsTEntry entry = NsLocate(doc.get(), AsciiLowerCopy(FConnectInfos->GetQMDSAddress()),
                                  AsciiLowerCopy(FConnectInfos->GetEmail()));
  int64_t ms = 0;
  if (!entry.Login) return TDateTime(0);
  if (!NsParseMilliseconds(NsTextOf(NsFirstChild(entry.Login, "Date")), ms)) {
    LogHook()->LogWarning(this, "The notification store holds a date that is no number; it counts as none");
    return TDateTime(0);
  }
  try {
    // A text can be a valid 64-bit number and still lie outside the dates TDateTime can hold; the
    // exception is turned into "no date" here. The second argument must stay the same as in
    // WriteLastDate, or a stored date would not read back as the one written.
    return UnixMsToDateTime(ms, false);
  } catch (const Exception&) {
    LogHook()->LogWarning(this, "The notification store holds a date out of range; it counts as none");
    return TDateTime(0);
  }
}

void TQ3XNotificationStore::WriteLastDate(TDateTime ADate) {
  const std::string path = FileName();
  const std::string server = AsciiLowerCopy(FConnectInfos->GetQMDSAddress());
  const std::string email = AsciiLowerCopy(FConnectInfos->GetEmail());
  const std::string date = std::to_string(DateTimeToUnixMs(ADate, false));

  NsTDoc doc;
  if (NsLoadStore(path, doc) == NsTFileState::Corrupt) {
    // Kept for whoever wants to look at it; the store starts anew.
    std::error_code ec;
    // An earlier .bad file is replaced, so just the latest unreadable store is kept.
    nsfs::rename(path, path + ".bad", ec);
    LogHook()->LogWarning(this, "The unreadable notification store is moved aside as " + path + ".bad");
  }
  // True for a missing and for a corrupt file alike, since neither leaves a document behind.
  if (!doc) {
    doc.reset(xmlNewDoc(NsX("1.0")));
    xmlDocSetRootElement(doc.get(), xmlNewDocNode(doc.get(), nullptr, NsX("Servers"), nullptr));
  }
  const NsTEntry entry = NsLocate(doc.get(), server, email);
  // Three cases. If the store holds login A on server S1, writing for A on S1 replaces the Date
  // text, writing for B on S1 adds a Login beside A, and writing for A on S2 adds a whole Server.
  // Entries of other users and servers are carried over unchanged.
  if (entry.Login) {
    xmlNode* d = NsFirstChild(entry.Login, "Date");
    if (!d) d = xmlNewChild(entry.Login, nullptr, NsX("Date"), nullptr);
    xmlNodeSetContent(d, NsX(date.c_str()));
  } else {
    xmlNode* s = entry.Server;
    if (!s) {
      s = xmlNewChild(xmlDocGetRootElement(doc.get()), nullptr, NsX("Server"), nullptr);
      // xmlNewTextChild escapes characters such as "&" in the address, whereas xmlNewChild would
      // take them as the start of an entity reference. The same holds for the e-mail address
      // below.
      xmlNewTextChild(s, nullptr, NsX("Address"), NsX(server.c_str()));
      xmlNewChild(s, nullptr, NsX("Logins"), nullptr);
    }
    xmlNode* logins = NsFirstChild(s, "Logins");
    // Covers a Server that was found in the file without a Logins element; one created just above
    // already has it.
    if (!logins) logins = xmlNewChild(s, nullptr, NsX("Logins"), nullptr);
    xmlNode* l = xmlNewChild(logins, nullptr, NsX("Login"), nullptr);
    xmlNewTextChild(l, nullptr, NsX("Email"), NsX(email.c_str()));
    xmlNewTextChild(l, nullptr, NsX("Date"), NsX(date.c_str()));
  }

  std::error_code ec;
  nsfs::create_directories(ConfigDir(), ec);
  // Written beside the file and renamed over it, so that a crash leaves the
  // old file or the new one.
  const std::string temp = path + ".tmp";
  // The order of the conditions matters: saving is skipped when the folder could not be made, and
  // the rename runs only after a complete save, its error being tested by the comma expression.
  // Saving returns a byte count, or -1 on failure. The removal reuses ec and its outcome is
  // ignored, as there may be no temporary file.
  if (ec || xmlSaveFormatFileEnc(temp.c_str(), doc.get(), "UTF-8", 1) < 0 ||
      (nsfs::rename(temp, path, ec), ec)) {
    nsfs::remove(temp, ec);
    LogHook()->LogWarning(this, "Unable to create Config file: " + ConfigDir());
  }
}

}  // namespace q3x
