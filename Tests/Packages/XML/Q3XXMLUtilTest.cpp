/*
 * Tests XSL transformation in two forms: TransformXML returns the result as a string, and
 * TransformXMLFile replaces the file and keeps the former content beside it as .bak. The shipped
 * migration stylesheets are compared with xsltproc, and small stylesheets written here probe
 * forbidden access, entities and broken input. Each test works in its own temporary directory, and
 * failures arrive as exceptions.
 */
#include "Packages/XML/Q3XXMLUtil.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"

namespace q3x::xml_util_test {

using test::CanonicalXml;
using test::RunCommand;
using test::ShellQuote;
using test::TTempDir;

const std::string kFixtures = std::string(VEXLO_SOURCE_DIR) + "/Tests/Fixtures/ClientConfig/";

// An identity transform: it copies every node and attribute, so whatever the output lacks was not
// lost by a rule of the stylesheet. The raw string needs its X delimiter because node()" contains
// the sequence that would end a plain one.
const std::string kCopyXsl = R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
</xsl:stylesheet>
)X";

// Our migration of the 1.7 fixture through every step, checked against
// xsltproc running the same stylesheets and against the expected file.
TEST(XMLUtilTest, MigrationChainMatchesXsltprocAndTheExpectedFile) {
  TTempDir dir;
  std::string ours = dir.Write("Config.xml", ReadWholeFile(kFixtures + "Config-1.7.xml"));
  std::string theirs = dir.Write("theirs.xml", dir.Read("Config.xml"));
  // The order is fixed, since each step takes the output of the one before as its input.
  for (const char* step : {"17to18", "18to19", "19to20", "20to21"}) {
    std::string before = dir.Read("Config.xml");
    std::string xsl = GetConvertDir() + "ClientConfig" + step + ".xsl";
    TransformXMLFile(ours, xsl);
    // The backup belongs to the latest step only: it must equal the input of this step, not the
    // 1.7 file.
    EXPECT_EQ(dir.Read("Config.xml.bak"), before) << step;
    int rc = -1;
    std::string out =
        RunCommand("xsltproc --nonet --nowrite --nomkdir " + ShellQuote(xsl) + " " + ShellQuote(theirs), &rc);
    ASSERT_EQ(rc, 0) << step;
    // xsltproc prints its result, so it is stored here as the input of its next step.
    dir.Write("theirs.xml", out);
  }
  std::string canonical = CanonicalXml(ours);
  // Without this check two empty canonical forms would compare equal and the test would pass on
  // nothing.
  ASSERT_FALSE(canonical.empty());
  EXPECT_EQ(canonical, CanonicalXml(theirs));
  EXPECT_EQ(canonical, CanonicalXml(kFixtures + "Config-1.7-migrated.xml"));
  EXPECT_EQ(dir.Read("Config.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
}

TEST(XMLUtilTest, StylesheetsMayNotWriteFilesOrReachTheNetwork) {
  TTempDir dir;
  std::string xml = dir.Write("in.xml", "<Config version=\"2.0\"/>");
  // The literal is interrupted to insert the absolute path of the file the stylesheet tries to
  // write.
  const std::string writes = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl">
  <xsl:template match="/">
    <exsl:document href=")" + dir.File("written.txt") +
                             R"(" method="text">x</exsl:document>
    <done/>
  </xsl:template>
</xsl:stylesheet>
)";
  const std::string reads = R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><r><xsl:copy-of select="document('http://127.0.0.1:9/x.xml')"/></r></xsl:template>
</xsl:stylesheet>
)X";
  EXPECT_THROW(TransformXML(xml, dir.Write("writes.xsl", writes)), EQ3XException);
  EXPECT_FALSE(dir.Exists("written.txt"));
  // A document() call that may not load has to raise, not just give an empty node set.
  EXPECT_THROW(TransformXML(xml, dir.Write("reads.xsl", reads)), EQ3XException);
}

TEST(XMLUtilTest, EntitiesOfTheInputAreNotExpanded) {
  TTempDir dir;
  dir.Write("secret.txt", "SECRET");
  std::string xml = dir.Write("in.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Config [<!ENTITY e SYSTEM \"" +
                                            dir.File("secret.txt") + "\">]>\n<Config>&e;</Config>\n");
  std::string out = TransformXML(xml, dir.Write("copy.xsl", kCopyXsl));
  EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
}

TEST(XMLUtilTest, BrokenInputsRaiseAndLeaveTheFile) {
  TTempDir dir;
  std::string good = dir.Write("good.xml", "<Config/>");
  std::string bad = dir.Write("bad.xml", "<Config>");
  std::string copy = dir.Write("copy.xsl", kCopyXsl);
  std::string notXsl = dir.Write("notxsl.xsl", "<Config/>");
  EXPECT_THROW(TransformXML(bad, copy), EQ3XException);
  EXPECT_THROW(TransformXML(good, notXsl), EQ3XException);
  // Asks only for std::exception, so the type raised for a missing stylesheet is left open, unlike
  // the other cases.
  EXPECT_THROW(TransformXMLFile(good, dir.File("missing.xsl")), std::exception);
  // The failed call must not leave a backup either, which shows that it gave up before touching
  // the file.
  EXPECT_FALSE(dir.Exists("good.xml.bak"));
  EXPECT_THROW(TransformXMLFile(bad, copy), EQ3XException);
  EXPECT_EQ(dir.Read("bad.xml"), "<Config>");
}

}  // namespace q3x::xml_util_test
