// XSL transformations of XML files, as the configuration's migration uses
// them. Inputs are parsed without network access, entity expansion or DTD
// loading, and stylesheets may neither write files nor reach the network.
#pragma once

#include <string>

namespace q3x {

// The XML text (UTF-8) of AXmlFile transformed by AXslFile. Both files must
// exist (assertions "xml" and "xsl"); a file that does not parse or a
// stylesheet that fails raises EQ3XException with the processor's message.
std::string TransformXML(const std::string& AXmlFile, const std::string& AXslFile);
// TransformXML written into AOutFile as UTF-8 without byte-order mark,
// through a temporary file renamed over AOutFile.
void TransformXMLToFile(const std::string& AXmlFile, const std::string& AXslFile,
                        const std::string& AOutFile);
// Copies AXmlFile to AXmlFile + ".bak" (replacing an older copy), then
// replaces AXmlFile by its transformed form.
void TransformXMLFile(const std::string& AXmlFile, const std::string& AXslFile);

}  // namespace q3x
