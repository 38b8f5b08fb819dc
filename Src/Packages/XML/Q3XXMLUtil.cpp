#include "Packages/XML/Q3XXMLUtil.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <memory>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::xml_util_detail {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

struct TDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct TStyleFree {
  void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
struct TTransformFree {
  void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};
struct TSecurityFree {
  void operator()(xsltSecurityPrefs* p) const { xsltFreeSecurityPrefs(p); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocFree>;

TDoc ParseFile(const std::string& APath) {
  TDoc doc(xmlReadFile(APath.c_str(), nullptr, kParseOptions));
  if (!doc) {
    const xmlError* err = xmlGetLastError();
    std::string msg = err && err->message ? err->message : "not well-formed";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw EQ3XException("Cannot parse " + APath + ": " + msg);
  }
  return doc;
}

// Collects the messages of one transformation.
void CollectTransformError(void* AContext, const char* AFormat, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, AFormat);
  vsnprintf(buf, sizeof buf, AFormat, ap);
  va_end(ap);
  static_cast<std::string*>(AContext)->append(buf);
}

}  // namespace q3x::xml_util_detail

namespace q3x {

std::string TransformXML(const std::string& AXmlFile, const std::string& AXslFile) {
  namespace d = xml_util_detail;
  Q3X_ASSERT(FileExists(AXmlFile), "xml");
  Q3X_ASSERT(FileExists(AXslFile), "xsl");
  d::TDoc xml = d::ParseFile(AXmlFile);
  d::TDoc xslDoc = d::ParseFile(AXslFile);
  std::string errors;
  xsltSetGenericErrorFunc(&errors, d::CollectTransformError);
  std::unique_ptr<xsltStylesheet, d::TStyleFree> style(xsltParseStylesheetDoc(xslDoc.get()));
  xsltSetGenericErrorFunc(nullptr, nullptr);
  if (!style) throw EQ3XException("Invalid stylesheet " + AXslFile + ": " + errors);
  xslDoc.release();  // owned by the stylesheet now

  std::unique_ptr<xsltTransformContext, d::TTransformFree> ctxt(
      xsltNewTransformContext(style.get(), xml.get()));
  std::unique_ptr<xsltSecurityPrefs, d::TSecurityFree> prefs(xsltNewSecurityPrefs());
  if (!ctxt || !prefs) throw EQ3XException("Out of memory");
  for (xsltSecurityOption opt : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                 XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
    xsltSetSecurityPrefs(prefs.get(), opt, xsltSecurityForbid);
  xsltSetCtxtSecurityPrefs(prefs.get(), ctxt.get());
  xsltSetTransformErrorFunc(ctxt.get(), &errors, d::CollectTransformError);
  d::TDoc result(xsltApplyStylesheetUser(style.get(), xml.get(), nullptr, nullptr, nullptr, ctxt.get()));
  if (!result || ctxt->state != XSLT_STATE_OK)
    throw EQ3XException("Transformation of " + AXmlFile + " by " + AXslFile + " failed: " + errors);
  if (!result->version) result->version = xmlStrdup(BAD_CAST "1.0");

  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(result.get(), &text, &size, "UTF-8", 1);
  if (!text) throw EQ3XException("Transformation of " + AXmlFile + " gave no document");
  std::string out(reinterpret_cast<const char*>(text), size);
  xmlFree(text);
  return out;
}

void TransformXMLToFile(const std::string& AXmlFile, const std::string& AXslFile,
                        const std::string& AOutFile) {
  std::string text = TransformXML(AXmlFile, AXslFile);
  ReplaceFile(AOutFile, text);
}

void TransformXMLFile(const std::string& AXmlFile, const std::string& AXslFile) {
  Q3X_ASSERT(FileExists(AXmlFile), "xml");
  Q3X_ASSERT(FileExists(AXslFile), "xsl");
  ReplaceFile(AXmlFile + ".bak", ReadWholeFile(AXmlFile));
  TransformXMLToFile(AXmlFile, AXslFile, AXmlFile);
}

}  // namespace q3x
