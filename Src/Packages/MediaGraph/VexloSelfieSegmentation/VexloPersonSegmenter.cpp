#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloPersonSegmenter.h"

#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloSegmentationModels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/video/background_segm.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>
#include <vector>

namespace vexlo_segmentation {

namespace {

std::vector<std::string> SplitText(const std::string& AText, char ASeparator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = AText.find(ASeparator, start);
    if (at == std::string::npos) {
      parts.push_back(AText.substr(start));
      return parts;
    }
    parts.push_back(AText.substr(start, at - start));
    start = at + 1;
  }
}

bool ParseFlag(const std::string& AText, bool& AValue) {
  if (AText != "0" && AText != "1") return false;
  AValue = AText == "1";
  return true;
}

bool ParseInteger(const std::string& AText, int32_t& AValue) {
  const char* end = AText.data() + AText.size();
  const auto [at, ec] = std::from_chars(AText.data(), end, AValue);
  return ec == std::errc() && at == end && !AText.empty();
}

// Brings AValue into [ALow, AHigh], noting it in AWarnings when it moved.
int32_t Bounded(const char* AName, int32_t AValue, int32_t ALow, int32_t AHigh, std::string& AWarnings) {
  const int32_t v = std::clamp(AValue, ALow, AHigh);
  if (v != AValue)
    AWarnings += std::string(AWarnings.empty() ? "" : "; ") + AName + " " + std::to_string(AValue) +
                 " taken as " + std::to_string(v);
  return v;
}

// The cascades of the prior, in the order they are tried.
enum class TCascadeKind { Face, Profile, UpperBody };
struct TCascadeFile {
  const char* Name;
  const char* Folder;
  TCascadeKind Kind;
};
constexpr TCascadeFile cCascadeFiles[] = {
    {"lbpcascade_frontalface_improved.xml", "lbpcascades", TCascadeKind::Face},
    {"haarcascade_profileface.xml", "haarcascades", TCascadeKind::Profile},
    {"haarcascade_upperbody.xml", "haarcascades", TCascadeKind::UpperBody},
};

// Every 5th frame looks for the face; between, the last one is tracked.
constexpr int64_t cDetectEvery = 5;
// Detection rounds a tracked face may go unconfirmed before it is dropped.
constexpr int32_t cMissedRoundsAllowed = 4;
// Tracking holds while the face patch matches at least this well.
constexpr double cTrackScore = 0.55;
// Frames a pixel must stay background before it seeds sure background.
constexpr uint8_t cStableFrames = 8;
// Learning rate of the background where no face-backed person stands.
constexpr double cLearningRate = 0.02;
// Share of the free background that must change at once for a scene cut.
constexpr double cSceneCutShare = 0.5;
// Weight of the newest mask in the temporal average.
constexpr float cTemporalWeight = 0.55f;

}  // namespace

std::optional<TSegmenterConfig> ParseSegmenterConfig(const std::string& AText, std::string& AError,
                                                     std::string& AWarnings) {
  const std::vector<std::string> parts = SplitText(AText, '|');
  if (parts.size() < 8) {
    AError = "configuration has " + std::to_string(parts.size()) + " fields, 8 expected";
    return std::nullopt;
  }
  // The path is whatever stands before the last seven fields.
  const size_t first = parts.size() - 7;
  TSegmenterConfig c;
  for (size_t i = 0; i < first; ++i) c.ResourcePath += (i ? "|" : "") + parts[i];
  const std::string* f = &parts[first];
  bool landscape = false;
  if (f[0] != "0" && f[0] != "1") {
    AError = "model \"" + f[0] + "\" is neither 0 nor 1";
    return std::nullopt;
  }
  ParseFlag(f[0], landscape);
  c.Landscape = landscape;
  if (!ParseFlag(f[1], c.BoundingBox) || !ParseFlag(f[2], c.Denoising) || !ParseFlag(f[4], c.GreyScale) ||
      !ParseFlag(f[5], c.Contrast)) {
    AError = "a switch of the configuration is neither 0 nor 1";
    return std::nullopt;
  }
  const std::vector<std::string> numbers = SplitText(f[3], ',');
  int32_t d = 0, sc = 0, ss = 0;
  if (numbers.size() != 3 || !ParseInteger(numbers[0], d) || !ParseInteger(numbers[1], sc) ||
      !ParseInteger(numbers[2], ss)) {
    AError = "denoising parameters \"" + f[3] + "\" are not three integers";
    return std::nullopt;
  }
  // Larger diameters cost much and smooth the mask away.
  c.DenoisingDiameter = Bounded("diameter", d, 1, 25, AWarnings);
  c.DenoisingSigmaColor = Bounded("sigma colour", sc, 1, 1000, AWarnings);
  c.DenoisingSigmaSpace = Bounded("sigma space", ss, 1, 1000, AWarnings);
  // The contrast parameters: a percentage, the first number of the text.
  const std::string& contrast = f[6];
  const size_t comma = contrast.find(',');
  int32_t percent = 100;
  if (!ParseInteger(contrast.substr(0, comma), percent)) {
    AWarnings +=
        std::string(AWarnings.empty() ? "" : "; ") + "contrast parameters \"" + contrast + "\" taken as 100";
    percent = 100;
  }
  c.ContrastPercent = Bounded("contrast", percent, 0, 1000, AWarnings);
  return c;
}

struct TPersonSegmenter::TImpl {
  TSegmenterConfig Config;
  TLog Log;
  TFaceFinder Finder;
  struct TCascade {
    cv::CascadeClassifier Classifier;
    TCascadeKind Kind;
  };
  std::vector<TCascade> Cascades;

  int64_t Frame = 0;
  // The tracked face (working pixels) and its grey patch.
  std::optional<cv::Rect> Face;
  cv::Mat FacePatch;
  int32_t MissedRounds = 0;

  cv::Ptr<cv::BackgroundSubtractorMOG2> Background;
  cv::Mat Work, Gray, Compensated, Motion, Stable, Prior, Seeds, Cut, LastMask, Soft, Average, Mask8, Scaled;
  cv::Mat Learn, BackgroundImage, Model, Bgd, Fgd;
  bool HaveAverage = false;
  // The learned model, when its file is there and sound.
  std::unique_ptr<inference::TGraphRunner> Learned;
  std::vector<float> Input;

  void ResetBackground() {
    Background = cv::createBackgroundSubtractorMOG2(300, 16, true);
    // Shadows count as background.
    Background->setShadowValue(127);
    Stable = cv::Mat::zeros(Config.Height(), Config.Width(), CV_8U);
    LastMask = cv::Mat::zeros(Config.Height(), Config.Width(), CV_8U);
    HaveAverage = false;
  }

  void LoadCascades(const std::string& ASystem) {
    for (const TCascadeFile& file : cCascadeFiles) {
      std::vector<std::filesystem::path> candidates;
      for (const std::string& base : {Config.ResourcePath, ASystem}) {
        if (base.empty()) continue;
        candidates.push_back(std::filesystem::path(base) / file.Name);
        candidates.push_back(std::filesystem::path(base) / file.Folder / file.Name);
      }
      bool loaded = false;
      for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        TCascade c{cv::CascadeClassifier(), file.Kind};
        try {
          loaded = c.Classifier.load(path.string()) && !c.Classifier.empty();
        } catch (const cv::Exception&) {
          loaded = false;
        }
        if (loaded) {
          Cascades.push_back(std::move(c));
          break;
        }
        Log(std::string("cascade ") + path.string() + " could not be read");
      }
      if (!loaded) Log(std::string("cascade ") + file.Name + " not found; the prior goes without it");
    }
    if (Cascades.empty()) Log("no cascade loaded: segmentation by motion alone");
  }

  // The largest detection of the first cascade that finds one, as a face
  // box (working pixels).
  std::optional<cv::Rect> Detect() {
    if (Finder) {
      const std::optional<TFaceBox> b = Finder(Frame, Work.data, Work.cols, Work.rows);
      if (!b) return std::nullopt;
      const cv::Rect r(int(std::lround(b->X * float(Work.cols))), int(std::lround(b->Y * float(Work.rows))),
                       int(std::lround(b->W * float(Work.cols))), int(std::lround(b->H * float(Work.rows))));
      if (r.width < 2 || r.height < 2) return std::nullopt;
      return r;
    }
    if (Cascades.empty()) return std::nullopt;
    // The whole picture finds faces of a sixth of its height and more;
    // around a tracked face, one and a half times the picture finds it
    // again also when it is small.
    double zoom = 1.0;
    cv::Rect area(0, 0, Gray.cols, Gray.rows);
    if (Face) {
      area =
          cv::Rect(Face->x - Face->width, Face->y - Face->height, Face->width * 3, Face->height * 3) & area;
      zoom = 1.5;
    }
    cv::Mat big;
    cv::resize(Gray(area), big, cv::Size(), zoom, zoom, cv::INTER_LINEAR);
    cv::equalizeHist(big, big);
    for (TCascade& c : Cascades) {
      std::vector<cv::Rect> found;
      const cv::Size minimum = c.Kind == TCascadeKind::UpperBody ? cv::Size(40, 32) : cv::Size(24, 24);
      c.Classifier.detectMultiScale(big, found, 1.2, 3, 0, minimum);
      if (c.Kind == TCascadeKind::Profile && found.empty()) {
        // The profile cascade knows one side; the mirror finds the other.
        cv::Mat mirrored;
        cv::flip(big, mirrored, 1);
        std::vector<cv::Rect> other;
        c.Classifier.detectMultiScale(mirrored, other, 1.2, 3, 0, minimum);
        for (cv::Rect r : other) found.push_back({big.cols - r.x - r.width, r.y, r.width, r.height});
      }
      if (found.empty()) continue;
      const cv::Rect largest =
          *std::max_element(found.begin(), found.end(),
                            [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
      cv::Rect best(area.x + int(largest.x / zoom), area.y + int(largest.y / zoom), int(largest.width / zoom),
                    int(largest.height / zoom));
      if (c.Kind == TCascadeKind::UpperBody) {
        // Head and shoulders: the face is the upper middle of the box.
        const int w = best.width / 3, h = best.height * 2 / 5;
        best = {best.x + (best.width - w) / 2, best.y + best.height / 8, w, h};
      }
      return best;
    }
    return std::nullopt;
  }

  // Follows the face patch into the new frame; false when it is lost.
  bool Track() {
    if (!Face || FacePatch.empty()) return false;
    const cv::Rect bounds(0, 0, Gray.cols, Gray.rows);
    const cv::Rect window =
        cv::Rect(Face->x - Face->width, Face->y - Face->height, Face->width * 3, Face->height * 3) & bounds;
    if (window.width < FacePatch.cols || window.height < FacePatch.rows) return false;
    cv::Mat score;
    cv::matchTemplate(Gray(window), FacePatch, score, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(score, nullptr, &best, nullptr, &at);
    if (best < cTrackScore) return false;
    Face = cv::Rect(window.x + at.x, window.y + at.y, Face->width, Face->height);
    return true;
  }

  void UpdatePrior() {
    const bool tracked = Track();
    if (Frame % cDetectEvery == 0) {
      const std::optional<cv::Rect> found = Detect();
      if (found) {
        Face = *found;
        MissedRounds = 0;
      } else if (tracked && ++MissedRounds <= cMissedRoundsAllowed) {
        // Kept while the patch still follows it.
      } else {
        Face.reset();
      }
    } else if (!tracked) {
      Face.reset();
    }
    if (Face) {
      const cv::Rect patch = *Face & cv::Rect(0, 0, Gray.cols, Gray.rows);
      if (patch.width >= 4 && patch.height >= 4 && patch.area() * 2 >= Face->area())
        FacePatch = Gray(patch).clone();
      else
        Face.reset();
    }
    if (!Face) FacePatch.release();
  }

  // The person the face implies: a head ellipse and a shoulders-and-torso
  // trapezoid down to the bottom of the picture (255), the face core (1).
  void DrawPrior(cv::Mat& APrior, cv::Mat& ACore) const {
    APrior = cv::Mat::zeros(Work.rows, Work.cols, CV_8U);
    ACore = cv::Mat::zeros(Work.rows, Work.cols, CV_8U);
    if (!Face) return;
    const cv::Rect f = *Face;
    const float cx = float(f.x) + float(f.width) / 2, w = float(f.width), h = float(f.height);
    cv::ellipse(APrior, cv::Point(int(cx), int(float(f.y) + h * 0.45f)),
                cv::Size(int(w * 0.62f), int(h * 0.72f)), 0, 0, 360, cv::Scalar(255), cv::FILLED);
    const float top = float(f.y) + h * 0.95f, shoulders = float(f.y) + h * 1.55f, bottom = float(Work.rows);
    const std::vector<cv::Point> torso{
        {int(cx - w * 0.35f), int(top)},       {int(cx + w * 0.35f), int(top)},
        {int(cx + w * 1.45f), int(shoulders)}, {int(cx + w * 1.7f), int(bottom)},
        {int(cx - w * 1.7f), int(bottom)},     {int(cx - w * 1.45f), int(shoulders)}};
    cv::fillConvexPoly(APrior, torso, cv::Scalar(255));
    const cv::Rect core(int(cx - w * 0.25f), int(float(f.y) + h * 0.25f), std::max(1, int(w * 0.5f)),
                        std::max(1, int(h * 0.55f)));
    ACore(core & cv::Rect(0, 0, Work.cols, Work.rows)).setTo(1);
  }

  // Scales the frame so that the free background keeps the model's
  // brightness: a lighting change then does not read as motion.
  void CompensateLighting() {
    Compensated = Work;
    if (Background->getNMixtures() == 0 || Frame < 2) return;
    Background->getBackgroundImage(BackgroundImage);
    if (BackgroundImage.empty() || BackgroundImage.size() != Work.size() ||
        BackgroundImage.type() != Work.type())
      return;
    std::vector<float> ratios;
    ratios.reserve(size_t(Work.rows / 2 + 1) * size_t(Work.cols / 2 + 1));
    for (int y = 0; y < Work.rows; y += 2) {
      const uint8_t* mask = LastMask.ptr<uint8_t>(y);
      const cv::Vec3b* now = Work.ptr<cv::Vec3b>(y);
      const cv::Vec3b* model = BackgroundImage.ptr<cv::Vec3b>(y);
      for (int x = 0; x < Work.cols; x += 2) {
        if (mask[x]) continue;
        const int a = now[x][0] + now[x][1] + now[x][2], b = model[x][0] + model[x][1] + model[x][2];
        if (b > 60 && a < 750) ratios.push_back(float(a) / float(b));
      }
    }
    if (ratios.size() < 64) return;
    const auto mid = ratios.begin() + std::ptrdiff_t(ratios.size() / 2);
    std::nth_element(ratios.begin(), mid, ratios.end());
    const double gain = *mid;
    if (std::abs(gain - 1.0) < 0.03 || gain < 0.25 || gain > 4) return;
    Work.convertTo(Compensated, -1, 1.0 / gain);
  }

  void Segment(cv::Mat& AResult) {
    cv::cvtColor(Work, Gray, cv::COLOR_RGB2GRAY);
    UpdatePrior();
    cv::Mat core;
    DrawPrior(Prior, core);

    // Motion against the background model, which learns nothing here.
    CompensateLighting();
    Background->apply(Compensated, Motion, Frame == 0 ? 1.0 : 0.0);
    cv::threshold(Motion, Motion, 200, 255, cv::THRESH_BINARY);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(Motion, Motion, cv::MORPH_OPEN, kernel);
    cv::morphologyEx(Motion, Motion, cv::MORPH_CLOSE, kernel);

    // A scene cut: most of the free background changed at once.
    cv::Mat free;
    cv::dilate(LastMask | Prior, free, kernel, cv::Point(-1, -1), 4);
    cv::bitwise_not(free, free);
    const int freeCount = cv::countNonZero(free);
    if (Frame > 0 && freeCount > int(Work.total() / 4) &&
        cv::countNonZero(Motion & free) > int(cSceneCutShare * double(freeCount))) {
      Log("scene change: background model restarted");
      ResetBackground();
      Background->apply(Compensated, Motion, 1.0);
      Motion.setTo(0);
    }

    for (int y = 0; y < Stable.rows; ++y) {
      uint8_t* s = Stable.ptr<uint8_t>(y);
      const uint8_t* m = Motion.ptr<uint8_t>(y);
      for (int x = 0; x < Stable.cols; ++x) s[x] = m[x] ? 0 : uint8_t(std::min(255, s[x] + 1));
    }

    // Seeds: the face core is sure person; the prior and motion probable
    // person; background that stayed still far from both sure background.
    Seeds.create(Work.size(), CV_8U);
    Seeds.setTo(cv::GC_PR_BGD);
    cv::Mat near;
    const int reach = Face ? std::max(3, Face->width / 2) : 4;
    cv::dilate(Prior | Motion, near,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * reach + 1, 2 * reach + 1)));
    cv::Mat sureBackground = (Stable >= cStableFrames) & ~near;
    Seeds.setTo(cv::GC_BGD, sureBackground);
    Seeds.setTo(cv::GC_PR_FGD, Prior | Motion);
    Seeds.setTo(cv::GC_FGD, core);
    // The inside of what clearly moves is person too.
    cv::Mat moving;
    cv::erode(Motion, moving, kernel, cv::Point(-1, -1), 2);
    Seeds.setTo(cv::GC_FGD, moving);

    const int personSeeds = cv::countNonZero(Prior | Motion);
    cv::Mat hard = cv::Mat::zeros(Work.size(), CV_8U);
    if (personSeeds >= 16) {
      // grabCut over the region around the seeds only.
      const cv::Rect around = cv::boundingRect(near);
      const int margin = std::max(4, reach);
      const cv::Rect roi = cv::Rect(around.x - margin, around.y - margin, around.width + 2 * margin,
                                    around.height + 2 * margin) &
                           cv::Rect(0, 0, Work.cols, Work.rows);
      // At half the size (a quarter of the cost); the guided filter below
      // brings the edges back to the picture's. Both colour models need
      // samples to learn from, else the seeds stand as they are.
      cv::Mat image;
      const cv::Size half((roi.width + 1) / 2, (roi.height + 1) / 2);
      cv::resize(Work(roi), image, half, 0, 0, cv::INTER_AREA);
      cv::resize(Seeds(roi), Cut, half, 0, 0, cv::INTER_NEAREST);
      const int background = cv::countNonZero(Cut == cv::GC_BGD) + cv::countNonZero(Cut == cv::GC_PR_BGD);
      const int person = int(Cut.total()) - background;
      if (background >= 16 && person >= 16) {
        cv::grabCut(image, Cut, cv::Rect(), Bgd, Fgd, 1, cv::GC_INIT_WITH_MASK);
        cv::Mat chosen = (Cut == cv::GC_FGD) | (Cut == cv::GC_PR_FGD), full;
        cv::resize(chosen, full, roi.size(), 0, 0, cv::INTER_LINEAR);
        cv::threshold(full, hard(roi), 127, 255, cv::THRESH_BINARY);
      } else {
        cv::bitwise_or(Prior, Motion, hard);
      }
    }
    // A person with no face behind it is only what still moves: the
    // colour model alone would hold a vanished shape for ever.
    if (!Face) hard &= near;

    // The model learns the free background, and nothing under a person
    // the face confirms, so a person who stops stays in front of it.
    // A person the motion alone holds is learned slowly (a model that never
    // learned it would keep a vanished shape for ever).
    cv::Mat keep = LastMask & Prior;
    const bool masked = cv::countNonZero(LastMask) > 0;
    if (masked && !BackgroundImage.empty() && BackgroundImage.size() == Work.size()) {
      Compensated.copyTo(Learn);
      BackgroundImage.copyTo(Learn, keep);
      if (!Face) {
        // Pulled towards the model: half of the change is learned.
        cv::Mat blended;
        cv::addWeighted(Compensated, 0.5, BackgroundImage, 0.5, 0, blended);
        blended.copyTo(Learn, LastMask);
      }
      Background->apply(Learn, Model, cLearningRate);
    } else {
      Background->apply(Compensated, Model, cLearningRate);
    }
    hard.copyTo(LastMask);

    hard.convertTo(Soft, CV_32F, 1.0 / 255);
    std::optional<cv::Rect> box;
    if (Config.BoundingBox && Face) {
      const cv::Rect b = cv::boundingRect(Prior);
      const int m = std::max(2, Face->width / 4);
      box = cv::Rect(b.x - m, b.y - m, b.width + 2 * m, b.height + 2 * m);
    }
    Refine(box, AResult);
  }

  // The person of the learned model: its probabilities, refined as the
  // classical mask is; the bounding box is the one of the largest person.
  void SegmentLearned(cv::Mat& AResult) {
    const int32_t w = Work.cols, h = Work.rows;
    Input.resize(size_t(w) * size_t(h) * 3);
    const uint8_t* rgb = Work.data;
    for (size_t i = 0; i < Input.size(); ++i) Input[i] = float(rgb[i]) * (1.0f / 255.0f);
    const float* out = Learned->Run(Input.data());
    cv::Mat(h, w, CV_32F, const_cast<float*>(out)).copyTo(Soft);
    std::optional<cv::Rect> box;
    if (Config.BoundingBox) {
      cv::Mat person = Soft > 0.5f, labels, stats, centroids;
      const int n = cv::connectedComponentsWithStats(person, labels, stats, centroids, 8, CV_32S);
      int best = 0;
      for (int i = 1; i < n; ++i)
        if (!best || stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(best, cv::CC_STAT_AREA)) best = i;
      const int m = std::max(2, w / 32);
      box =
          best ? cv::Rect(stats.at<int>(best, cv::CC_STAT_LEFT) - m, stats.at<int>(best, cv::CC_STAT_TOP) - m,
                          stats.at<int>(best, cv::CC_STAT_WIDTH) + 2 * m,
                          stats.at<int>(best, cv::CC_STAT_HEIGHT) + 2 * m)
               : cv::Rect();
    }
    Refine(box, AResult);
  }

  // Refinement of the mask in Soft (0 to 1): the edges follow the
  // picture's, then the configured steps (the bounding box, where given,
  // clears what lies outside it), then the average over time.
  void Refine(const std::optional<cv::Rect>& ABox, cv::Mat& AResult) {
    cv::ximgproc::guidedFilter(Work, Soft, Soft, 3, 0.01 * 255 * 255);
    Soft.convertTo(Mask8, CV_8U, 255);
    if (ABox) {
      const cv::Rect kept = *ABox & cv::Rect(0, 0, Work.cols, Work.rows);
      cv::Mat clipped = cv::Mat::zeros(Mask8.size(), CV_8U);
      Mask8(kept).copyTo(clipped(kept));
      Mask8 = clipped;
    }
    if (Config.Denoising) {
      cv::Mat smoothed;
      cv::bilateralFilter(Mask8, smoothed, Config.DenoisingDiameter, Config.DenoisingSigmaColor,
                          Config.DenoisingSigmaSpace);
      Mask8 = smoothed;
    }
    if (Config.Contrast) {
      const double gain = 1.0 + Config.ContrastPercent / 100.0;
      Mask8.convertTo(Mask8, CV_8U, gain, 128.0 * (1.0 - gain));
    }
    if (!HaveAverage) {
      Mask8.convertTo(Average, CV_32F);
      HaveAverage = true;
    } else {
      cv::accumulateWeighted(Mask8, Average, cTemporalWeight);
    }
    Average.convertTo(AResult, CV_8U);
  }
};

TPersonSegmenter::TPersonSegmenter(const TSegmenterConfig& AConfig, TLog ALog,
                                   const std::string& ASystemCascades)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->Config = AConfig;
  FImpl->Log = ALog ? std::move(ALog) : [](const std::string&) {};
  FImpl->ResetBackground();
  if (std::shared_ptr<const inference::TModel> model = LoadSegmentationModel(AConfig, FImpl->Log))
    FImpl->Learned = std::make_unique<inference::TGraphRunner>(*model);
  else
    FImpl->LoadCascades(ASystemCascades);
}

bool TPersonSegmenter::Learned() const { return FImpl->Learned != nullptr; }

TPersonSegmenter::~TPersonSegmenter() = default;

void TPersonSegmenter::SetFaceFinder(TFaceFinder AFinder) { FImpl->Finder = std::move(AFinder); }

const TSegmenterConfig& TPersonSegmenter::Config() const { return FImpl->Config; }

int32_t TPersonSegmenter::CascadeCount() const { return int32_t(FImpl->Cascades.size()); }

void TPersonSegmenter::Process(const uint8_t* ARgb, int32_t AWidth, int32_t AHeight, int32_t AStride,
                               uint8_t* AMask) {
  TImpl& s = *FImpl;
  const cv::Mat input(AHeight, AWidth, CV_8UC3, const_cast<uint8_t*>(ARgb), size_t(AStride));
  const cv::Size working(s.Config.Width(), s.Config.Height());
  if (input.size() == working)
    input.copyTo(s.Work);
  else
    cv::resize(input, s.Work, working, 0, 0, cv::INTER_AREA);
  cv::Mat small;
  if (s.Learned)
    s.SegmentLearned(small);
  else
    s.Segment(small);
  ++s.Frame;
  cv::Mat out(AHeight, AWidth, CV_8U, AMask);
  if (small.size() == out.size())
    small.copyTo(out);
  else
    cv::resize(small, out, out.size(), 0, 0, cv::INTER_LINEAR);
}

}  // namespace vexlo_segmentation
