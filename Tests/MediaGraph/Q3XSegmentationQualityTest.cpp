// The segmentation library's learned model on real people (pictures and a
// video of OpenCV's documentation, each person traced by hand below),
// measured beside the classical method, and its fall-back when the model
// file is not the one shipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Support/Q3XTempDir.h"

namespace q3x {
namespace segmentation_quality_test {

const std::string cData = "/usr/share/doc/opencv-doc/examples/data/";

// The folder of this program, without a final slash, as the foundation's
// GetProgramDir gives it (this small program links none of the client's
// libraries): the resources are linked beside it and the library is built
// one folder up.
std::string ProgramFolder() {
  static const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  return dir;
}

// The log lines of the library, for every graph.
struct TLog {
  static TLog& Get() {
    static TLog log;
    return log;
  }
  static void Line(uint64_t, const VexloSegmentationString* AText) {
    std::lock_guard g(Get().Lock);
    Get().Lines.emplace_back(AText->strArray, AText->length ? AText->length - 1 : 0);
  }
  int Count(const std::string& APart) {
    std::lock_guard g(Lock);
    return int(std::count_if(Lines.begin(), Lines.end(),
                             [&](const std::string& l) { return l.find(APart) != std::string::npos; }));
  }
  std::mutex Lock;
  std::vector<std::string> Lines;
};

// The library beside the program, through its C functions.
struct TSegmentation {
  TSegmentation() {
    const std::string path =
        (std::filesystem::path(ProgramFolder()).parent_path() / VEXLO_SEGMENTATION_LIBRARY).string();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept until the process ends
    if (!handle) return;
    Create = reinterpret_cast<VexloCreateGraph>(::dlsym(handle, "vexlo_create_graph"));
    Release = reinterpret_cast<VexloReleaseGraph>(::dlsym(handle, "vexlo_release_graph"));
    Process = reinterpret_cast<VexloProcessFrame>(::dlsym(handle, "vexlo_process_frame"));
    const auto setLog = reinterpret_cast<VexloSetLogCallback>(::dlsym(handle, "vexlo_setLogCallback"));
    if (setLog) setLog(0, &TLog::Line);
  }
  bool Ready() const { return Create && Release && Process; }
  // A graph of the model for the orientation, over the models of AResources
  // (none: the classical method); no denoising, no contrast step.
  uint64_t Graph(const std::string& AResources, bool ALandscape, bool ABoundingBox = false) const {
    const std::string text =
        AResources + "|" + (ALandscape ? "1" : "0") + "|" + (ABoundingBox ? "1" : "0") + "|0|9,75,75|1|0|100";
    const VexloSegmentationString config{text.c_str(), uint32_t(text.size() + 1), 0};
    uint64_t id = 0;
    return Create(7, &config, &id) == 0 ? id : 0;
  }
  // The mask of an RGB picture of the graph's size.
  int32_t Mask(uint64_t AGraph, cv::Mat& ARgb, cv::Mat& AMask) const {
    AMask.create(ARgb.rows, ARgb.cols, CV_8U);
    VexloFrameData in{ARgb.data, int32_t(ARgb.total() * 3), 1, ARgb.cols,
                      ARgb.rows, VEXLO_SEGMENTATION_RGB24,  0, 1};
    VexloFrameData out{AMask.data, int32_t(AMask.total()),     1, ARgb.cols,
                       ARgb.rows,  VEXLO_SEGMENTATION_GRAY256, 0, 1};
    return Process(AGraph, &in, &out);
  }
  VexloCreateGraph Create = nullptr;
  VexloReleaseGraph Release = nullptr;
  VexloProcessFrame Process = nullptr;
};

bool ModelsInstalled() {
  const std::filesystem::path models = std::filesystem::path(ProgramFolder()) / "Res" / "Models";
  return std::filesystem::exists(models / "selfie_segmentation.tflite") &&
         std::filesystem::exists(models / "selfie_segmentation_landscape.tflite");
}

// A picture of the documentation (or a frame of its video), the part of it
// that is measured, the outline of each person in it (picture pixels), the
// least the learned model must score on it, and whether the classical
// method is measured against it there: the classical method finds people
// by their movement and faces, so only the video's moving frames give it
// something to find (on the stills it finds no one).
struct TPicture {
  const char* Name;
  const char* File;
  int32_t Frame;  // -1: a still picture
  cv::Rect Crop;
  std::vector<std::vector<cv::Point>> People;
  double LeastLearned;
  bool Compared;
};

const std::vector<cv::Point> cMessi{
    {70, 89},   {100, 97},  {130, 107}, {157, 116}, {170, 112}, {195, 107}, {207, 95},  {207, 80},
    {220, 65},  {240, 61},  {257, 70},  {264, 82},  {257, 100}, {260, 110}, {285, 115}, {302, 132},
    {320, 145}, {350, 156}, {372, 160}, {377, 167}, {360, 177}, {345, 170}, {320, 160}, {300, 152},
    {297, 175}, {295, 210}, {320, 225}, {345, 235}, {365, 237}, {400, 250}, {425, 260}, {445, 267},
    {456, 280}, {450, 289}, {430, 282}, {410, 274}, {380, 260}, {360, 262}, {340, 260}, {320, 265},
    {290, 272}, {272, 277}, {260, 287}, {270, 300}, {285, 310}, {305, 317}, {307, 332}, {280, 335},
    {252, 330}, {250, 320}, {235, 300}, {222, 282}, {220, 270}, {227, 250}, {225, 245}, {215, 215},
    {195, 170}, {190, 150}, {172, 140}, {165, 132}, {145, 125}, {115, 114}, {92, 102},  {75, 96}};
const std::vector<cv::Point> cBasketballRight{
    {520, 40},  {533, 27},  {573, 23},  {600, 40},  {610, 67},  {607, 100}, {620, 140},
    {640, 173}, {640, 480}, {493, 480}, {490, 427}, {493, 347}, {493, 313}, {467, 293},
    {443, 267}, {437, 233}, {453, 213}, {467, 203}, {500, 200}, {507, 177}, {527, 153},
    {547, 130}, {543, 113}, {527, 100}, {517, 80},  {517, 60}};
const std::vector<cv::Point> cBasketballLeft{
    {63, 100},  {67, 83},   {83, 80},   {100, 90},  {103, 113}, {97, 130},  {117, 143}, {137, 150},
    {157, 157}, {153, 167}, {143, 180}, {147, 210}, {133, 220}, {123, 253}, {123, 293}, {133, 360},
    {130, 427}, {153, 460}, {147, 470}, {107, 467}, {87, 433},  {73, 467},  {47, 480},  {47, 373},
    {43, 293},  {40, 253},  {37, 200},  {37, 153},  {47, 143},  {67, 137},  {67, 127},  {63, 113}};
// Two walkers side by side in the video's frame 100.
const std::vector<cv::Point> cWalkers{{505, 149}, {510, 150}, {512, 157}, {515, 160}, {518, 165}, {522, 163},
                                      {524, 155}, {528, 151}, {534, 152}, {536, 160}, {538, 166}, {539, 180},
                                      {540, 188}, {536, 190}, {537, 205}, {539, 215}, {535, 216}, {532, 205},
                                      {526, 199}, {523, 215}, {519, 220}, {518, 212}, {518, 197}, {516, 195},
                                      {513, 212}, {507, 213}, {506, 218}, {499, 218}, {501, 212}, {503, 200},
                                      {504, 189}, {496, 186}, {495, 175}, {497, 160}, {502, 157}, {503, 152}};

// The whole pictures (a small player among others, a crowd) score lower than
// the crops around one person that fills the frame, as in a call.
const TPicture cPictures[] = {
    {"messi, whole picture", "messi5.jpg", -1, {0, 0, 548, 342}, {cMessi}, 0.75, false},
    {"messi, head and body", "messi5.jpg", -1, {130, 50, 270, 190}, {cMessi}, 0.85, false},
    {"basketball, two players",
     "basketball1.png",
     -1,
     {0, 0, 640, 480},
     {cBasketballLeft, cBasketballRight},
     0.58,
     false},
    {"basketball, the near player",
     "basketball1.png",
     -1,
     {420, 0, 220, 480},
     {cBasketballRight},
     0.85,
     false},
    {"pedestrians, two walkers", "vtest.avi", 100, {470, 135, 100, 100}, {cWalkers}, 0.7, true},
};

// The RGB frames that lead to the measured one (the video's frames before
// it, a still picture repeated) and the truth, at the picture's size.
std::vector<cv::Mat> Frames(const TPicture& APicture, cv::Mat& ATruth) {
  std::vector<cv::Mat> frames;
  cv::Mat picture;
  constexpr int32_t cLead = 10;
  if (APicture.Frame < 0) {
    picture = cv::imread(cData + APicture.File, cv::IMREAD_COLOR);
    if (picture.empty()) return {};
    cv::cvtColor(picture, picture, cv::COLOR_BGR2RGB);
    for (int32_t i = 0; i < cLead; ++i) frames.push_back(picture(APicture.Crop).clone());
  } else {
    cv::VideoCapture video(cData + APicture.File);
    for (int32_t i = 0; i <= APicture.Frame && video.read(picture); ++i)
      if (i > APicture.Frame - cLead) {
        cv::Mat rgb;
        cv::cvtColor(picture(APicture.Crop), rgb, cv::COLOR_BGR2RGB);
        frames.push_back(rgb);
      }
    if (int32_t(frames.size()) != cLead) return {};
  }
  cv::Mat truth = cv::Mat::zeros(picture.size(), CV_8U);
  cv::fillPoly(truth, APicture.People, cv::Scalar(255));
  ATruth = truth(APicture.Crop).clone();
  return frames;
}

double Iou(const cv::Mat& AMask, const cv::Mat& ATruth) {
  const int both = cv::countNonZero((AMask >= 128) & (ATruth > 0));
  const int either = cv::countNonZero((AMask >= 128) | (ATruth > 0));
  return either ? double(both) / either : 1.0;
}

// The intersection over union of the method's mask of the last frame, at
// the size of the model whose shape is nearer the picture's (16:9 or 1:1;
// 4:3, as near to either, takes the square one).
double Measure(const TSegmentation& ALibrary, const std::string& AResources,
               const std::vector<cv::Mat>& AFrames, const cv::Mat& ATruth) {
  const bool landscape = ATruth.cols * 3 > ATruth.rows * 4;
  const cv::Size size = landscape ? cv::Size(256, 144) : cv::Size(256, 256);
  const uint64_t graph = ALibrary.Graph(AResources, landscape);
  EXPECT_NE(graph, 0u);
  cv::Mat mask;
  for (const cv::Mat& frame : AFrames) {
    cv::Mat small;
    cv::resize(frame, small, size, 0, 0, cv::INTER_AREA);
    EXPECT_EQ(ALibrary.Mask(graph, small, mask), 0);
  }
  ALibrary.Release(graph);
  cv::Mat truth;
  cv::resize(ATruth, truth, size, 0, 0, cv::INTER_NEAREST);
  return Iou(mask, truth);
}

TEST(SegmentationQuality, TheLearnedModelFindsRealPeopleBetterThanTheClassicalMethod) {
  if (!ModelsInstalled())
    GTEST_SKIP() << "the models are not installed (scripts/install-deps.sh installs them)";
  if (!std::filesystem::exists(cData + "vtest.avi")) GTEST_SKIP() << "opencv-doc is not installed";
  const TSegmentation library;
  ASSERT_TRUE(library.Ready());
  std::cout << "intersection over union      learned  classical\n";
  for (const TPicture& p : cPictures) {
    SCOPED_TRACE(p.Name);
    cv::Mat truth;
    const std::vector<cv::Mat> frames = Frames(p, truth);
    ASSERT_FALSE(frames.empty()) << p.File;
    const double learned = Measure(library, ProgramFolder(), frames, truth);
    const double classical = Measure(library, "", frames, truth);
    std::cout << "  " << p.Name << std::string(28 - std::min<size_t>(28, std::string(p.Name).size()), ' ')
              << cv::format("%6.3f     %6.3f\n", learned, classical);
    EXPECT_GE(learned, p.LeastLearned);
    if (p.Compared) {
      // The classical method works here, and the learned model does far
      // better.
      EXPECT_GE(classical, 0.3);
      EXPECT_GE(learned, classical + 0.2);
    }
  }
  EXPECT_GE(TLog::Get().Count("selfie_segmentation_landscape.tflite loaded"), 1);
  EXPECT_GE(TLog::Get().Count("selfie_segmentation.tflite loaded"), 1);
}

TEST(SegmentationQuality, TheBoundingBoxKeepsTheLargestPersonOnly) {
  if (!ModelsInstalled())
    GTEST_SKIP() << "the models are not installed (scripts/install-deps.sh installs them)";
  if (!std::filesystem::exists(cData + "basketball1.png")) GTEST_SKIP() << "opencv-doc is not installed";
  const TSegmentation library;
  ASSERT_TRUE(library.Ready());
  const cv::Size size(256, 256);
  cv::Mat picture = cv::imread(cData + "basketball1.png", cv::IMREAD_COLOR), small;
  cv::cvtColor(picture, picture, cv::COLOR_BGR2RGB);
  cv::resize(picture, small, size, 0, 0, cv::INTER_AREA);
  cv::Mat left = cv::Mat::zeros(picture.size(), CV_8U), right = left.clone();
  cv::fillPoly(left, std::vector<std::vector<cv::Point>>{cBasketballLeft}, cv::Scalar(255));
  cv::fillPoly(right, std::vector<std::vector<cv::Point>>{cBasketballRight}, cv::Scalar(255));
  cv::resize(left, left, size, 0, 0, cv::INTER_NEAREST);
  cv::resize(right, right, size, 0, 0, cv::INTER_NEAREST);
  // The share of each player that the mask covers, without and with the
  // box: the far player goes, the near one stays.
  double share[2][2];
  for (int box = 0; box < 2; ++box) {
    const uint64_t graph = library.Graph(ProgramFolder(), false, box == 1);
    cv::Mat mask;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(library.Mask(graph, small, mask), 0);
    library.Release(graph);
    share[box][0] = double(cv::countNonZero((mask >= 128) & left)) / cv::countNonZero(left);
    share[box][1] = double(cv::countNonZero((mask >= 128) & right)) / cv::countNonZero(right);
  }
  EXPECT_GT(share[0][0], 0.08) << "the far player is found without the box";
  EXPECT_LT(share[1][0], 0.01) << "and cleared with it";
  EXPECT_GT(share[1][1], 0.5);
  EXPECT_NEAR(share[1][1], share[0][1], 0.01);
}

TEST(SegmentationQuality, AModelFileThatDiffersIsLoggedOnceAndTheClassicalMethodRuns) {
  const TSegmentation library;
  ASSERT_TRUE(library.Ready());
  const test::TTempDir dir;
  const std::filesystem::path models = dir.Path() / "Res" / "Models";
  std::filesystem::create_directories(models);
  {
    // A model file of the right name whose bytes are not the model's.
    std::ofstream file(models / "selfie_segmentation_landscape.tflite", std::ios::binary);
    file << "TFL3 not the model shipped";
  }
  cv::Mat rgb(144, 256, CV_8UC3, cv::Scalar(90, 120, 150)), mask;
  for (int round = 0; round < 2; ++round) {
    const uint64_t graph = library.Graph(dir.Path().string(), true);
    ASSERT_NE(graph, 0u);
    EXPECT_EQ(library.Mask(graph, rgb, mask), 0);
    library.Release(graph);
  }
  EXPECT_EQ(TLog::Get().Count("differs from the model shipped (SHA-256): the classical method segments"), 1);
  // The normal model is missing there: said once as well.
  for (int round = 0; round < 2; ++round) library.Release(library.Graph(dir.Path().string(), false));
  EXPECT_EQ(TLog::Get().Count("selfie_segmentation.tflite not installed: the classical method segments"), 1);
}

}  // namespace segmentation_quality_test
}  // namespace q3x
