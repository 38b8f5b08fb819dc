<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes"/>
  <xsl:strip-space elements="*"/>

  <!-- Everything not named below is copied as it is. -->
  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="/Config/@version">
    <xsl:attribute name="version">2.0</xsl:attribute>
  </xsl:template>

  <!-- "Skin" and "Language" move into one "SkinLang" element, the skin as
       "SkinName". -->
  <xsl:template match="/Config">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()[not(self::Skin or self::Language)]"/>
      <xsl:if test="Skin or Language">
        <SkinLang>
          <xsl:if test="Skin">
            <SkinName><xsl:value-of select="Skin"/></SkinName>
          </xsl:if>
          <xsl:if test="Language">
            <Language><xsl:value-of select="Language"/></Language>
          </xsl:if>
        </SkinLang>
      </xsl:if>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
