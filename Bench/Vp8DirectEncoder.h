// libvpx's VP8 encoder called directly, set up as the codec library sets up
// its camera encoder (constant bitrate, no lag, real-time speed -6): the
// reference beside which the VP8 benchmarks time the filters.
#pragma once

#include <benchmark/benchmark.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <cstdint>
#include <vector>

namespace q3x::bench {

// Wraps one libvpx VP8 context for its whole lifetime: the constructor configures it, the
// destructor frees it. Both encode calls advance the same stream, so APts must rise across them;
// Encode discards its packets, while EncodeKept gathers the frame bytes.
struct TDirectEncoder {
  TDirectEncoder(int W, int H, int AKbit, unsigned AThreads = 1, bool AErrorResilient = false)
      : Width(W), Height(H) {
    vpx_codec_enc_cfg_t cfg;
    // Fills every field with libvpx's defaults, so it must precede the overrides below.
    vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0);
    cfg.g_w = unsigned(W);
    cfg.g_h = unsigned(H);
    cfg.g_threads = AThreads;
    // Timestamps count milliseconds; the duration of 33 passed with each picture means about 30
    // frames a second.
    cfg.g_timebase = {1, 1000};
    cfg.g_lag_in_frames = 0;
    if (AErrorResilient) cfg.g_error_resilient = VPX_ERROR_RESILIENT_DEFAULT;
    cfg.rc_end_usage = VPX_CBR;
    cfg.rc_target_bitrate = unsigned(AKbit);
    cfg.rc_min_quantizer = 2;
    cfg.rc_max_quantizer = 56;
    cfg.rc_undershoot_pct = 100;
    cfg.rc_overshoot_pct = 15;
    // Buffer sizes are in milliseconds of the target bitrate: at 1000 kbit/s, the optimal 600
    // holds 600 kbit, or 75,000 bytes.
    cfg.rc_buf_initial_sz = 500;
    cfg.rc_buf_optimal_sz = 600;
    cfg.rc_buf_sz = 1000;
    cfg.kf_max_dist = 3000;
    vpx_codec_enc_init(&Codec, vpx_codec_vp8_cx(), &cfg, 0);
    // A negative value pins the speed; a positive one would let libvpx adapt it to encoding time.
    vpx_codec_control(&Codec, VP8E_SET_CPUUSED, -6);
  }
  ~TDirectEncoder() { vpx_codec_destroy(&Codec); }
  // A copy would destroy the same codec context twice.
  TDirectEncoder(const TDirectEncoder&) = delete;
  TDirectEncoder& operator=(const TDirectEncoder&) = delete;
  void Encode(const uint8_t* APicture, int64_t APts) {
    vpx_image_t image;
    // Wraps the caller's planes without copying; alignment 1 means tightly packed rows.
    vpx_img_wrap(&image, VPX_IMG_FMT_I420, unsigned(Width), unsigned(Height), 1,
                 const_cast<uint8_t*>(APicture));
    vpx_codec_encode(&Codec, &image, APts, 33, 0, VPX_DL_REALTIME);
    vpx_codec_iter_t iter = nullptr;
    while (const vpx_codec_cx_pkt_t* p = vpx_codec_get_cx_data(&Codec, &iter)) benchmark::DoNotOptimize(p);
  }
  // The same, keeping the bytes of the frames made (AKey: a key frame).
  const std::vector<uint8_t>& EncodeKept(const uint8_t* APicture, int64_t APts, bool AKey = false) {
    vpx_image_t image;
    vpx_img_wrap(&image, VPX_IMG_FMT_I420, unsigned(Width), unsigned(Height), 1,
                 const_cast<uint8_t*>(APicture));
    vpx_codec_encode(&Codec, &image, APts, 33, AKey ? VPX_EFLAG_FORCE_KF : 0, VPX_DL_REALTIME);
    Kept.clear();
    vpx_codec_iter_t iter = nullptr;
    while (const vpx_codec_cx_pkt_t* p = vpx_codec_get_cx_data(&Codec, &iter))
      if (p->kind == VPX_CODEC_CX_FRAME_PKT) {
        const auto* bytes = static_cast<const uint8_t*>(p->data.frame.buf);
        Kept.insert(Kept.end(), bytes, bytes + p->data.frame.sz);
      }
    // Valid until the next EncodeKept call, which overwrites it; empty if no frame came out.
    return Kept;
  }
  vpx_codec_ctx_t Codec{};
  int Width, Height;
  std::vector<uint8_t> Kept;
};

}  // namespace q3x::bench
