/*
 * Turns a play record into a little-endian byte image and back by walking the field list each
 * record exposes through Visit, so both directions follow one order. Writer and reader recurse
 * through arrays and nested records down to single integers. Small helpers reset records and
 * choose the frame bitmap.
 */
#include "adv/script/game_state.h"

#include <cstring>
#include <type_traits>

namespace {

class StateWriter {
 public:
  explicit StateWriter(std::vector<u8>& out) : m_Out(out) {}
  template <class... T>
  void operator()(const T&... fields) {
    (Put(fields), ...);
  }

 private:
  template <class T>
  void Put(const T& f) {
    if constexpr (std::is_integral_v<T>) {
      for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Lowest byte first: an i32 of 258 becomes 2, 1, 0, 0, and a negative value keeps its
        // two's complement bytes.
        m_Out.push_back(static_cast<u8>(static_cast<u64>(f) >> (8 * i)));
      }
    } else if constexpr (std::is_array_v<T>) {
      for (const auto& e : f) Put(e);
    } else {
      f.Visit(*this);
    }
  }
  std::vector<u8>& m_Out;
};

class StateReader {
 public:
  explicit StateReader(const u8* in) : m_In(in) {}
  template <class... T>
  void operator()(T&... fields) {
    (Get(fields), ...);
  }

 private:
  template <class T>
  void Get(T& f) {
    if constexpr (std::is_integral_v<T>) {
      u64 v = 0;
      for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<u64>(m_In[i]) << (8 * i);
      f = static_cast<T>(v);
      m_In += sizeof(T);
    } else if constexpr (std::is_array_v<T>) {
      for (auto& e : f) Get(e);
    } else {
      f.Visit(*this);
    }
  }
  const u8* m_In;
};

}  // namespace

u8* MaskColor(ChoiceRecord& r) { return reinterpret_cast<u8*>(&r) + kMaskColorOffset; }
const u8* MaskColor(const ChoiceRecord& r) {
  return reinterpret_cast<const u8*>(&r) + kMaskColorOffset;
}

std::vector<u8> SerializeState(const GameState& state) {
  std::vector<u8> out;
  out.reserve(kGameStateSize);
  StateWriter writer(out);
  state.Visit(writer);
  // The records have no padding, so a field's struct offset is also its offset in the output;
  // patching the bytes leaves the const state alone.
  std::memset(out.data() + offsetof(GameState, textAddress), 0, sizeof(state.textAddress));
  return out;
}

bool DeserializeState(std::span<const u8> data, GameState& state) {
  // The reader has no bounds check of its own, so this must come first; short data leaves the
  // state untouched.
  if (data.size() < kGameStateSize) return false;
  StateReader reader(data.data());
  state.Visit(reader);
  state.textAddress = 0;
  return true;
}

void ClearRecord(GameState& state) { std::memset(&state, 0, sizeof(state)); }

void ClearWindowText(MessageWindow& window) {
  std::memset(&window, 0, sizeof(window));
  // Zero would be a valid speaker index, so the cleared window needs -1.
  window.speakerIndex = -1;
}

const char* FramePicture(const GameState& state) {
  if (state.novel == 1) return "M_frame_NVL.bmp";
  switch (state.frameType) {
    case 0:
      return "M_frame_A.bmp";
    case 1:
      return "M_frame_B.bmp";
    case 2:
      return "M_frame_C.bmp";
    default:
      return nullptr;
  }
}
