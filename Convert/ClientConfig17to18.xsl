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
    <xsl:attribute name="version">1.8</xsl:attribute>
  </xsl:template>

  <!-- The server list: "Servers" with "Server" items becomes "RSServers"
       with "RSServer" items; "UsePublic" becomes "UsePublicServer" and each
       item's "Public" becomes "IsPublic". -->
  <xsl:template match="/Config/Servers">
    <RSServers>
      <xsl:apply-templates select="@*|node()"/>
    </RSServers>
  </xsl:template>
  <xsl:template match="/Config/Servers/@UsePublic">
    <xsl:attribute name="UsePublicServer"><xsl:value-of select="."/></xsl:attribute>
  </xsl:template>
  <xsl:template match="/Config/Servers/Server">
    <RSServer>
      <xsl:apply-templates select="@*|node()"/>
    </RSServer>
  </xsl:template>
  <xsl:template match="/Config/Servers/Server/@Public">
    <xsl:attribute name="IsPublic"><xsl:value-of select="."/></xsl:attribute>
  </xsl:template>
</xsl:stylesheet>
