// Unreliable messages as QUIC DATAGRAM frames: a message is cut into
// fragments of at most 1100 bytes, each behind a header naming its channel,
// the message's sequence number on that channel, the fragment's index and
// the number of fragments. The receiver hands out a message once all its
// fragments arrived; a message missing a fragment is dropped whole (the
// receiver sees a gap in the sequence numbers), and late or repeated
// messages are dropped, so the sequence numbers handed out only grow.
//
// What a peer sends is bounded: a count past the message bound or an index
// past the count drops the fragment; a channel keeps only a few partial
// messages (the oldest goes first), none older than a second, and all
// partial messages together stay within the message bound.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace q3x::quic {

constexpr uint8_t CDatagramVersion = 1;
// version, channel id (64-bit), seqnum (64-bit), index (32-bit), count
// (32-bit), all big-endian
constexpr size_t CDatagramHeaderSize = 25;
constexpr size_t CFragmentPayload = 1100;

struct TFragmentHeader {
  int64_t Channel = 0;
  int64_t Seqnum = 0;
  uint32_t Index = 0;
  uint32_t Count = 1;
};

inline uint32_t FragmentCount(uint64_t ALength) {
  return ALength == 0 ? 1 : uint32_t((ALength + CFragmentPayload - 1) / CFragmentPayload);
}

inline void WriteFragmentHeader(uint8_t* AOut, const TFragmentHeader& AHeader) {
  auto put = [&](size_t AAt, uint64_t AValue, int ABytes) {
    for (int i = ABytes - 1; i >= 0; --i) {
      AOut[AAt + size_t(i)] = uint8_t(AValue);
      AValue >>= 8;
    }
  };
  AOut[0] = CDatagramVersion;
  put(1, uint64_t(AHeader.Channel), 8);
  put(9, uint64_t(AHeader.Seqnum), 8);
  put(17, AHeader.Index, 4);
  put(21, AHeader.Count, 4);
}

// False for a short datagram, another version or a negative id or seqnum.
inline bool ReadFragmentHeader(const uint8_t* AIn, size_t ASize, TFragmentHeader& AHeader) {
  if (ASize < CDatagramHeaderSize || AIn[0] != CDatagramVersion) return false;
  auto get = [&](size_t AAt, int ABytes) {
    uint64_t value = 0;
    for (int i = 0; i < ABytes; ++i) value = (value << 8) | AIn[AAt + size_t(i)];
    return value;
  };
  AHeader.Channel = int64_t(get(1, 8));
  AHeader.Seqnum = int64_t(get(9, 8));
  AHeader.Index = uint32_t(get(17, 4));
  AHeader.Count = uint32_t(get(21, 4));
  return AHeader.Channel >= 0 && AHeader.Seqnum >= 0;
}

class TDatagramReassembler {
 public:
  static constexpr size_t CPartialsPerChannel = 4;
  static constexpr uint64_t CMaxAgeNs = 1000000000ull;
  // Channels remembered; beyond it, channels without partial messages and
  // quiet for CForgetNs are forgotten, else the new channel is refused.
  static constexpr size_t CMaxChannels = 4096;
  static constexpr uint64_t CForgetNs = 10000000000ull;

  enum class TResult { Delivered, Held, Late, Refused };

  explicit TDatagramReassembler(uint64_t AMaxMessage)
      : FMaxMessage(AMaxMessage), FMaxCount(FragmentCount(AMaxMessage)) {}

  // One DATAGRAM frame's payload. AOnMessage(int64_t channel, int64_t
  // seqnum, const uint8_t*, size_t) for a message that is now whole.
  template <class TSink>
  TResult Feed(const uint8_t* AData, size_t ASize, uint64_t ANowNs, TSink&& AOnMessage) {
    TFragmentHeader header;
    if (!ReadFragmentHeader(AData, ASize, header)) return Refuse();
    const uint8_t* payload = AData + CDatagramHeaderSize;
    const size_t size = ASize - CDatagramHeaderSize;
    const bool last = header.Index + 1 == header.Count;
    if (header.Count == 0 || header.Count > FMaxCount || header.Index >= header.Count ||
        size > CFragmentPayload || (!last && size != CFragmentPayload) ||
        (last && uint64_t(header.Count - 1) * CFragmentPayload + size > FMaxMessage))
      return Refuse();
    Expire(ANowNs);
    auto found = FChannels.find(header.Channel);
    if (found == FChannels.end()) {
      if (FChannels.size() >= CMaxChannels && !Forget(ANowNs)) return Refuse();
      found = FChannels.emplace(header.Channel, TChannel{}).first;
    }
    TChannel& channel = found->second;
    channel.LastSeenNs = ANowNs;
    if (header.Seqnum <= channel.LastDelivered) {
      ++FLate;
      return TResult::Late;
    }
    if (header.Count == 1) {  // whole in one fragment: handed out as it is
      Deliver(channel, header.Seqnum);
      AOnMessage(header.Channel, header.Seqnum, payload, size);
      return TResult::Delivered;
    }
    TPartial* partial = Find(channel, header.Seqnum);
    if (!partial) {
      if (channel.Partials.size() >= CPartialsPerChannel) Drop(channel, 0);
      channel.Partials.push_back(TPartial{header.Seqnum, header.Count, ANowNs, 0, {}});
      ++FHeldPartials;
      FNextExpiryNs = std::min(FNextExpiryNs, ANowNs + CMaxAgeNs);
      partial = &channel.Partials.back();
    }
    if (partial->Count != header.Count || partial->Fragments.count(header.Index)) return Refuse();
    // Partial messages together stay within the bound: the oldest go.
    while (FHeld + size > FMaxMessage && DropOldest(header.Channel, header.Seqnum)) {
    }
    partial = Find(channel, header.Seqnum);
    if (FHeld + size > FMaxMessage) return Refuse();
    partial->Fragments.emplace(header.Index, std::vector<uint8_t>(payload, payload + size));
    partial->Bytes += size;
    FHeld += size;
    if (partial->Fragments.size() < partial->Count) return TResult::Held;
    std::vector<uint8_t> message;
    message.reserve(partial->Bytes);
    for (auto& [index, bytes] : partial->Fragments) message.insert(message.end(), bytes.begin(), bytes.end());
    const int64_t seqnum = partial->Seqnum;
    Deliver(channel, seqnum);
    AOnMessage(header.Channel, seqnum, static_cast<const uint8_t*>(message.data()), message.size());
    return TResult::Delivered;
  }

  // Drops partial messages older than a second.
  void Expire(uint64_t ANowNs) {
    if (FHeldPartials == 0 || ANowNs < FNextExpiryNs) return;
    FNextExpiryNs = UINT64_MAX;
    for (auto& [id, channel] : FChannels) {
      for (size_t i = 0; i < channel.Partials.size();) {
        if (ANowNs - channel.Partials[i].FirstNs >= CMaxAgeNs) {
          Drop(channel, i);
          continue;
        }
        FNextExpiryNs = std::min(FNextExpiryNs, channel.Partials[i].FirstNs + CMaxAgeNs);
        ++i;
      }
    }
  }

  // Partial messages dropped before they were whole.
  uint64_t Abandoned() const { return FAbandoned; }
  // Fragments refused as malformed or past the bounds.
  uint64_t Refused() const { return FRefused; }
  // Fragments of messages already handed out or passed.
  uint64_t Late() const { return FLate; }
  uint64_t Held() const { return FHeld; }
  size_t Channels() const { return FChannels.size(); }

 private:
  struct TPartial {
    int64_t Seqnum;
    uint32_t Count;
    uint64_t FirstNs;
    size_t Bytes;
    std::map<uint32_t, std::vector<uint8_t>> Fragments;
  };
  struct TChannel {
    int64_t LastDelivered = -1;
    uint64_t LastSeenNs = 0;
    std::vector<TPartial> Partials;
  };

  TResult Refuse() {
    ++FRefused;
    return TResult::Refused;
  }

  // Seqnums only grow: partial messages older than this one are late now.
  void Deliver(TChannel& AChannel, int64_t ASeqnum) {
    AChannel.LastDelivered = ASeqnum;
    for (size_t i = 0; i < AChannel.Partials.size();) {
      if (AChannel.Partials[i].Seqnum <= ASeqnum) {
        bool whole = AChannel.Partials[i].Seqnum == ASeqnum;
        Drop(AChannel, i);
        if (whole) --FAbandoned;
        continue;
      }
      ++i;
    }
  }

  void Drop(TChannel& AChannel, size_t AIndex) {
    FHeld -= AChannel.Partials[AIndex].Bytes;
    AChannel.Partials.erase(AChannel.Partials.begin() + std::ptrdiff_t(AIndex));
    ++FAbandoned;
    --FHeldPartials;
  }

  static TPartial* Find(TChannel& AChannel, int64_t ASeqnum) {
    for (TPartial& candidate : AChannel.Partials)
      if (candidate.Seqnum == ASeqnum) return &candidate;
    return nullptr;
  }

  // The oldest partial message of all but the one kept; false when there
  // is none.
  bool DropOldest(int64_t AKeepChannel, int64_t AKeepSeqnum) {
    TChannel* oldestChannel = nullptr;
    size_t oldestIndex = 0;
    uint64_t oldest = UINT64_MAX;
    for (auto& [id, channel] : FChannels)
      for (size_t i = 0; i < channel.Partials.size(); ++i)
        if (!(id == AKeepChannel && channel.Partials[i].Seqnum == AKeepSeqnum) &&
            channel.Partials[i].FirstNs <= oldest) {
          oldest = channel.Partials[i].FirstNs;
          oldestChannel = &channel;
          oldestIndex = i;
        }
    if (!oldestChannel) return false;
    Drop(*oldestChannel, oldestIndex);
    return true;
  }

  bool Forget(uint64_t ANowNs) {
    size_t before = FChannels.size();
    for (auto it = FChannels.begin(); it != FChannels.end();) {
      if (it->second.Partials.empty() && ANowNs - it->second.LastSeenNs >= CForgetNs)
        it = FChannels.erase(it);
      else
        ++it;
    }
    return FChannels.size() < before;
  }

  uint64_t FMaxMessage;
  uint32_t FMaxCount;
  std::unordered_map<int64_t, TChannel> FChannels;
  uint64_t FHeld = 0;
  size_t FHeldPartials = 0;
  uint64_t FNextExpiryNs = 0;
  uint64_t FAbandoned = 0, FRefused = 0, FLate = 0;
};

}  // namespace q3x::quic
