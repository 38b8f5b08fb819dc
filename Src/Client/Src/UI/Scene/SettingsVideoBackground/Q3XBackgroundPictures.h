// The pictures of the video background scene: the centre crop that fits a
// picture to the 150 x 85 tiles, the thumbnails (decoded at their scaled
// size, the picture's size read from its header first), the checks and the
// PNG copy of an imported picture, and the time-stamped name it is stored
// under. Pictures come from the user's folders: a size is always known
// before a pixel is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIBitmap.h"

namespace q3x {

inline constexpr int kBackgroundThumbWidth = 150;
inline constexpr int kBackgroundThumbHeight = 85;
// 150 / 85, and how far a picture's ratio may be from it and be shown whole.
inline constexpr double kBackgroundThumbRatio = 1.7647058823529411;
inline constexpr double kBackgroundThumbRatioTolerance = 0.1;
// The sizes an imported picture may have, each way.
inline constexpr int kBackgroundImportMinSide = 100;
inline constexpr int kBackgroundImportMaxWidth = 1920;
inline constexpr int kBackgroundImportMaxHeight = 1080;
// The largest picture of the folders that gets a tile (pixels): the image
// modules may decode a picture in full before scaling it.
inline constexpr int64_t kBackgroundListedMaxPixels = 4096 * 4096;

struct TQ3XBackgroundCropRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TQ3XBackgroundCropRect&) const = default;
};

// The part of an AWidth x AHeight picture that fills a tile: the whole
// picture when its ratio is within the tolerance of the tile's; else the
// centred band of the tile's ratio, its length truncated before the margin
// is halved.
TQ3XBackgroundCropRect BackgroundCropRect(int AWidth, int AHeight);

// The size a picture file's header gives; false when the file is no
// picture the image modules know (or cannot be read).
bool ReadPictureSize(const std::string& AFileName, int& AWidth, int& AHeight);

// The size of a picture and the crop its thumbnail shows.
struct TQ3XBackgroundThumbInfo {
  int Width = 0, Height = 0;
  TQ3XBackgroundCropRect Crop;
};

// The 150 x 85 thumbnail of a picture file: its crop, from one decode (a
// JPEG at a reduced size, any other format in full) and one scale. False,
// with AWhy telling why, for a file that is no picture, cannot be decoded
// or is larger than kBackgroundListedMaxPixels (refused from its header).
bool LoadBackgroundThumbnail(const std::string& AFileName, ui::Bitmap& AThumbnail, std::string& AWhy,
                             TQ3XBackgroundThumbInfo* AInfo = nullptr);

// What an import of a picture came to.
enum class TQ3XBackgroundImportResult {
  Imported,
  InvalidFormat,      // no picture, or it did not decode
  InvalidResolution,  // a side below 100, wider than 1920 or higher than 1080
  NotSaved            // the PNG copy could not be written
};

// Checks the picture AFileName by its header's size, and only then decodes
// it and writes it as a PNG file to ADestination.
TQ3XBackgroundImportResult ImportBackgroundPicture(const std::string& AFileName,
                                                   const std::string& ADestination);

// The name of an imported picture: the local time as "yyyymmddhhnnsszzz",
// the number of tiles, ".png".
std::string BackgroundPictureName(int64_t AUnixMilliseconds, int ATileCount);

// The files of ADir (ending in a delimiter) whose extension contains AExt
// (letter case counts), in the directory's order; folders are left out.
std::vector<std::string> ListFilesByExtension(const std::string& ADir, const std::string& AExt);

}  // namespace q3x
