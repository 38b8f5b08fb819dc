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
    <xsl:attribute name="version">1.9</xsl:attribute>
  </xsl:template>

  <!-- The proxy values take their "Proxy" prefix. -->
  <xsl:template match="/Config/Proxy/Host | /Config/Proxy/Port | /Config/Proxy/User | /Config/Proxy/Pwd">
    <xsl:element name="{concat('Proxy', local-name())}">
      <xsl:apply-templates select="node()"/>
    </xsl:element>
  </xsl:template>
</xsl:stylesheet>
