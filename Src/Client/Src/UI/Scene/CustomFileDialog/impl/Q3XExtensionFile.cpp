#include "Client/Src/UI/Scene/CustomFileDialog/Q3XExtensionFile.h"

#include <memory>
#include <unordered_map>

namespace q3x {

namespace {

const std::vector<TQ3XExtensionCategory>& CategoryTable() {
  static const std::vector<TQ3XExtensionCategory> table = {
      {"Misc", {".!BT", ".DOWNLOADING", ".CBDS", ".MSI", ".ADI", ".ADD", ".AAWDEF", ".CRDOWNLOAD"}},
      {"GIS",
       {".GSM", ".BT", ".TFW", ".OSM", ".3D", ".MIF", ".KML", ".KMZ", ".BIL", ".SP3", ".SBN", ".GMAP",
        ".EMBR", ".NM2", ".GPX"}},
      {"CAD",
       {".IGS", ".SAT", ".CAD", ".BXL", ".NC", ".BRD", ".SCH", ".2D", ".STL", ".DXF", ".DWG", ".DSNX", ".OPT",
        ".AXM", ".BDC", ".ISOZ", ".DLV", ".TERX"}},
      {"Executable", {".CFS",    ".CGI", ".CEL", ".APPLESCRIPT", ".APPIMAGE", ".AIR", ".BMS", ".PRG",
                      ".ACTION", ".ACC", ".HTA", ".XLM",         ".APP",      ".AC",  ".EXE", ".IPA",
                      ".RUN",    ".CMD", ".JAR", ".APK",         ".COM",      ".BAT", ".AHK"}},
      {"Web",
       {".ASPX", ".ASMX", ".ASHX", ".ASCX", ".ASAX", ".ADR", ".XHTML", ".JSON", ".DOWNLOAD", ".CSS", ".PHP",
        ".JSP", ".ASP", ".JS", ".KEY", ".ARO", ".HTML", ".HTM"}},
      {"Data",
       {".NAS",  ".MPP",  ".MPR",  ".MPX",  ".GAL", ".ATF",      ".MBX", ".DAT",  ".MM",  ".JRXML", ".PPSX",
        ".PPT",  ".PPTM", ".PPTX", ".PPSM", ".PPS", ".POTX",     ".POT", ".ODP",  ".XLT", ".DIF",   ".ZIM",
        ".EXIF", ".TAR",  ".SP",   ".VDX",  ".CMS", ".NRL",      ".MAT", ".BOOK", ".TSV", ".STR",   ".WTB",
        ".PDB",  ".AST",  ".CSV",  ".XML",  ".BIN", ".PRINTCD2", ".XSL", ".PST"}},
      {"Developer",
       {".MFA",   ".MD",    ".JPR",    ".IML",    ".BAS",  ".HPP",    ".DTD",        ".ADB",  ".PATCH",
        ".INO",   ".AAB",   ".PYI",    ".PYD",    ".PY",   ".PL",     ".PAS",        ".PDE",  ".NX",
        ".NUPKG", ".MSIX",  ".MF",     ".MAKE",   ".M",    ".LUA",    ".JAVA",       ".INC",  ".HS",
        ".HH",    ".H",     ".GROOVY", ".GO",     ".G4",   ".EX",     ".ERB",        ".DART", ".CC",
        ".CXX",   ".DIFF",  ".AIA",    ".APA",    ".APKS", ".APS",    ".APPX",       ".ARSC", ".AWK",
        ".C",     ".CLASS", ".CMAKE",  ".CONFIG", ".CPP",  ".CSPROJ", ".ADS",        ".DEX",  ".UNITY",
        ".IPR",   ".AS",    ".CS",     ".DBA",    ".IN",   ".ASM",    ".APPXBUNDLE", ".KT",   ".LGO"}},
      {"PageLayout", {".CSD", ".CST", ".BCP", ".CDF", ".BCF", ".AVERY", ".AP",  ".AFP",  ".ADF",  ".RLF",
                      ".FM",  ".PUB", ".PMD", ".FLO", ".DOT", ".XPS",   ".PDF", ".CHAI", ".DRMZ", ".FSD"}},
      {"Game", {".CXI", ".BMD", ".CGF", ".BAR", ".SFF", ".SCX", ".MAP", ".SAV", ".PCD", ".PAK", ".ZST",
                ".VPK", ".MPQ", ".CIA", ".BNS", ".DSV", ".UMX", ".BSP", ".BMZ", ".OSR", ".CHD", ".MII"}},
      {"Font",
       {".FOT", ".PCF", ".FON", ".WOFF2", ".WOFF", ".EOT", ".BF", ".BDF", ".FNT", ".OTF", ".ETX", ".TTF",
        ".VLW", ".JFPROJ"}},
      {"Text",
       {".CNM",  ".CEC",     ".BOC",  ".BIBTEX", ".B",      ".ASE",   ".ADOC",  ".ANS", ".TEX",   ".SMS",
        ".SAM",  ".ORG",     ".PRT",  ".TMD",    ".WPS",    ".WPT",   ".WPD",   ".SDW", ".ODM",   ".SMF",
        ".LTX",  ".STW",     ".MSG",  ".KLG",    ".ERR",    ".FDF",   ".NFO",   ".ME",  ".DSC",   ".RPT",
        ".XDL",  ".LST",     ".LOG",  ".CRD",    ".BIB",    ".WBK",   ".BDR",   ".LRC", ".HHT",   ".GTHR",
        ".GDOC", ".FODT",    ".EIO",  ".DOTX",   ".DOTM",   ".DOCM",  ".CRWL",  ".CHM", ".CHART", ".BDP",
        ".BAD",  ".AWT",     ".AWP",  ".ASCII",  ".APT",    ".KWD",   ".LATEX", ".LTR", ".ABW",   ".NOW",
        ".ODO",  ".OPENBSD", ".ORT",  ".OTT",    ".README", ".UTF8",  ".VNT",   ".WRI", ".GV",    ".SXG",
        ".RTX",  ".MBOX",    ".EMLX", ".UNX",    ".SXW",    ".CHORD", ".BZABW", ".AWW", ".WP",    ".ONE",
        ".WTX",  ".STRINGS", ".BBS",  ".DIZ",    ".EML",    ".PWI",   ".PAGES", ".JOE", ".FAQ",   ".MAN",
        ".ODT",  ".RTF",     ".DOCX", ".DOC",    ".TXT",    ".OFT",   ".ASC",   ".1ST"}},
      {"Image",
       {".PTX",   ".BRT",  ".BM2",  ".BMF", ".AIS",  ".ABM", ".SID",  ".EXR",  ".PIC",  ".APX",     ".360",
        ".SCT",   ".XPM",  ".MPO",  ".JXR", ".PSB",  ".PPP", ".PCX",  ".MNG",  ".TIF",  ".WEBP",    ".PSP",
        ".THM",   ".JFIF", ".HEIF", ".JPX", ".JPF",  ".JP2", ".J2K",  ".GBR",  ".HDR",  ".CPC",     ".DIB",
        ".DICOM", ".ECW",  ".CT",   ".DCX", ".CLIP", ".CPT", ".DCM",  ".AGIF", ".APNG", ".AVIF",    ".BPG",
        ".ART",   ".TGA",  ".PNG",  ".BMP", ".HEIC", ".JPG", ".JPEG", ".PSD",  ".TIFF", ".SPRITE2", ".BIF",
        ".DJVU",  ".JXL",  ".DDS",  ".GIF", ".ICON", ".WBC", ".MNR"}},
      {"Spreadsheet",
       {".STC", ".SXC",  ".ESS",  ".FCS",  ".CHIP", ".DIS",    ".WKS",  ".RDF",  ".NUMBERS", ".QPW",
        ".XLR", ".XLSB", ".XLTX", ".IMP",  ".NB",   ".GSHEET", ".CELL", ".XLTM", ".PMDX",    ".ODS",
        ".123", ".OTS",  ".CTS",  ".XLSX", ".DEF",  ".XLS",    ".XLSM", ".XL"}},
      {"Video",
       {".FLC",  ".AVE",  ".AVC",  ".AVB", ".AV1",   ".AV3",   ".3GPP", ".ASX", ".SCM", ".INP",  ".LRV",
        ".ARF",  ".DAV",  ".IFO",  ".EXO", ".MKS",   ".AVCHD", ".AMV",  ".ASF", ".MPV", ".NSV",  ".MXF",
        ".PZ",   ".M2TS", ".MPE",  ".M4S", ".MSWMM", ".F4V",   ".FLV",  ".QT",  ".RM",  ".H265", ".H264",
        ".3G2",  ".M4V",  ".SRT",  ".VEG", ".MP4",   ".MPG",   ".MPEG", ".AVI", ".3GP", ".VTT",  ".WLMP",
        ".WMV",  ".AAF",  ".XVID", ".M2V", ".SMIL",  ".VRO",   ".WRF",  ".BIK", ".VID", ".SEC",  ".PRPROJ",
        ".RMVB", ".264",  ".SSA",  ".OGV", ".KINE",  ".SMI",   ".SUB",  ".TS",  ".MOV", ".MTS",  ".IDX",
        ".WPL",  ".SFD",  ".AEP",  ".PSV", ".VOB",   ".SWF",   ".MKV",  ".WEBM"}},
      {"Plugin",
       {".APL", ".API", ".APE", ".ALP", ".AIX", ".AIP", ".ABI", ".ABA", ".XLA", ".XLAM", ".XPI", ".APLP",
        ".ASI", ".AMXX", ".ACROPLUGIN", ".APLG", ".AMX"}},
      {"Camera", {".SR2", ".RWZ", ".ORF", ".MOS", ".MEF", ".MDC", ".GPR", ".EIP", ".CRW", ".ARW", ".CR3",
                  ".DCR", ".DNG", ".FFF", ".RAW", ".RW2", ".RAF", ".ERF", ".CR2", ".NRW", ".NEF", ".RWL"}},
      {"VectorImage",
       {".OVR",  ".NDX", ".INK",  ".HPGL", ".HPG", ".PLT", ".AIC", ".PICT", ".APM", ".AFDESIGN", ".XAR",
        ".IDEA", ".EPS", ".WMZ",  ".WMF",  ".PCT", ".ODG", ".MP",  ".EMZ",  ".CMX", ".PS",       ".EMF",
        ".FH4",  ".CDR", ".SVGZ", ".FCM",  ".AI",  ".SVG", ".VSD", ".VSDX", ".VSTM"}},
      {"Backup",
       {".BCK", ".BACKUP", ".BAC", ".ASV", ".ASD", ".ACR", ".BAK", ".AB", ".BKF", ".ARC", ".ABK", ".ACP",
        ".BKZ", ".BUP", ".TIG", ".SPG", ".VBOX-PREV"}},
      {"Encoded",
       {".CEF", ".CCF", ".BIT", ".BIP", ".AXX", ".APKM", ".AES", ".ADOBE", ".KDE", ".BHX", ".PACK", ".ECD",
        ".HOOP", ".HQX"}},
      {"Database",
       {".DBT", ".SQLITE", ".ADP", ".DBF", ".DB", ".ADE", ".ACCDR", ".ACCDE", ".ACCDB", ".SDF", ".ODB", ".TE",
        ".MDB", ".GDB", ".MAR", ".DDL", ".IB", ".ACCDC"}},
      {"Compressed", {".CDZ",    ".SAR", ".CAR",  ".BZIP2",  ".BZ",   ".BUNDLE", ".APEX",    ".ANA", ".001",
                      ".TAR.XZ", ".SDC", ".XAPK", ".WUX",    ".XZ",   ".ZIPX",   ".ZOO",     ".WHL", ".Z",
                      ".TZ",     ".TGZ", ".TBZ",  ".TAR.GZ", ".SITX", ".SIT",    ".SFG",     ".RTE", ".PUP",
                      ".RPM",    ".PF",  ".PET",  ".MPKG",   ".LZMA", ".LZH",    ".LZ4",     ".LZ",  ".ICE",
                      ".GZIP",   ".DEB", ".BZ2",  ".B1",     ".DAR",  ".ARJ",    ".PACK.GZ", ".CBA", ".CBT",
                      ".7Z",     ".CB7", ".ZIP",  ".RAR",    ".CBZ",  ".CBR",    ".MINT",    ".GZ",  ".ACE"}},
      {"DiskImage",
       {".CD", ".VHD", ".B6I", ".AVHD", ".AFF", ".AA", ".WUD", ".VDI", ".DAA", ".MDF", ".MDS", ".CCD", ".IMG",
        ".ISO", ".NRI", ".DMG"}},
      {"System",
       {".DIT", ".SDT", ".8", ".DIC", ".1", ".0", ".SCR", ".CAB", ".DLL", ".CUR", ".ICO", ".ICNS", ".SHSH2",
        ".REG", ".AML", ".VGA", ".SHSH", ".ADMX"}},
      {"Setting",
       {".ARG", ".ASL", ".APPLICATION", ".ALL", ".ACT", ".ICC", ".ACB", ".ACO", ".AWS", ".VBOX", ".PKG",
        ".XMS", ".DSD", ".INI", ".GXT", ".VIM", ".VIMRC"}},
      {"EBook", {".NCX",  ".PEF",  ".MBP",  ".LRF",   ".ETD",  ".KFX", ".EDN", ".IBOOKS",
                 ".APNX", ".ACSM", ".FB3",  ".EPUB3", ".AZW3", ".OPF", ".TCR", ".PML",
                 ".LIT",  ".MOBI", ".EPUB", ".FB2",   ".AZW",  ".CBC", ".AZW4"}},
      {"Audio", {".MTF", ".MKA",  ".MIDI", ".ALS", ".ADX", ".MID", ".FLAC", ".IFF", ".OGG",
                 ".FLA", ".AIFF", ".AIFC", ".ACD", ".XM",  ".WAV", ".MOD",  ".AIF", ".EC3",
                 ".MTM", ".FLP",  ".AAC",  ".ABC", ".CUE", ".MP3", ".CGRP", ".S3M", ".M4A"}},
      {"3DImage",
       {".MDL", ".MDX", ".U3D", ".MDD",  ".MB",      ".MAX", ".MA",      ".FBX",     ".DAE", ".BVH", ".EGG",
        ".XPR", ".SKP", ".DSO", ".GHX",  ".MD5MESH", ".MTL", ".HIPNC",   ".DWF",     ".3DM", ".CHR", ".3DS",
        ".SHP", ".OBJ", ".GH",  ".MESH", ".DAZ",     ".PRC", ".BBMODEL", ".MD5ANIM", ".CRZ"}},
  };
  return table;
}

// Exact keys: the lookup trims and upper-cases before it asks.
using TExtensionDictionary = std::unordered_map<std::string_view, const TQ3XExtensionCategory*>;

std::unique_ptr<TExtensionDictionary>& ExtensionDictionary() {
  static std::unique_ptr<TExtensionDictionary> dictionary;
  return dictionary;
}

void BuildExtensionDictionary() {
  auto dictionary = std::make_unique<TExtensionDictionary>();
  for (const TQ3XExtensionCategory& category : CategoryTable())
    for (const std::string& extension : category.Extensions) dictionary->try_emplace(extension, &category);
  ExtensionDictionary() = std::move(dictionary);
}

}  // namespace

std::span<const TQ3XExtensionCategory> ExtensionCategories() { return CategoryTable(); }

const TQ3XExtensionCategory& GetExtensionCategory(std::string_view AExtension) {
  const TQ3XExtensionCategory& misc = CategoryTable().front();
  if (!ExtensionDictionary()) BuildExtensionDictionary();
  size_t first = 0, last = AExtension.size();
  while (first < last && static_cast<unsigned char>(AExtension[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(AExtension[last - 1]) <= 32) --last;
  if (first == last) return misc;
  // The longest listed extension is far below this: a longer text is in no
  // category, and the key buffer stays on the stack.
  constexpr size_t kMaxKey = 32;
  if (last - first + 1 > kMaxKey) return misc;
  char key[kMaxKey];
  size_t n = 0;
  if (AExtension[first] != '.') key[n++] = '.';
  for (size_t i = first; i < last; ++i) {
    const char c = AExtension[i];
    key[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const auto found = ExtensionDictionary()->find(std::string_view(key, n));
  return found == ExtensionDictionary()->end() ? misc : *found->second;
}

std::string_view FileNameExtension(std::string_view AFileName) {
  const size_t dot = AFileName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : AFileName.substr(dot);
}

}  // namespace q3x
