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

  <!-- The GUI options and the installation id become attributes of the
       root, and the notification switch "Sound" becomes "Song". -->
  <xsl:template match="/Config">
    <xsl:copy>
      <xsl:apply-templates select="@*[name() != 'version' and name() != 'GUIOptions' and name() != 'InstallUUID']"/>
      <xsl:attribute name="version">2.1</xsl:attribute>
      <xsl:choose>
        <xsl:when test="GUIOptions">
          <xsl:attribute name="GUIOptions"><xsl:value-of select="GUIOptions"/></xsl:attribute>
        </xsl:when>
        <xsl:when test="@GUIOptions">
          <xsl:attribute name="GUIOptions"><xsl:value-of select="@GUIOptions"/></xsl:attribute>
        </xsl:when>
      </xsl:choose>
      <xsl:choose>
        <xsl:when test="InstallUUID">
          <xsl:attribute name="InstallUUID"><xsl:value-of select="InstallUUID"/></xsl:attribute>
        </xsl:when>
        <xsl:when test="@InstallUUID">
          <xsl:attribute name="InstallUUID"><xsl:value-of select="@InstallUUID"/></xsl:attribute>
        </xsl:when>
      </xsl:choose>
      <xsl:apply-templates select="node()[not(self::GUIOptions or self::InstallUUID)]"/>
    </xsl:copy>
  </xsl:template>
  <xsl:template match="/Config/Notification/Sound">
    <Song><xsl:apply-templates select="node()"/></Song>
  </xsl:template>
</xsl:stylesheet>
