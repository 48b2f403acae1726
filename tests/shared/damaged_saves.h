/*
 * Builds a list of broken save files from one good file, each with a label saying what was done to
 * it. Header fields are patched straight in the file's bytes, while state fields go through
 * WithBody, which unscrambles the body, patches it and scrambles it again. Body offsets come from
 * offsetof on GameState, so the state is taken to start right after the header.
 */
#pragma once
// Damaged copies of a valid save file, as a cut-off copy, a bad disk or an edit might leave them:
// the game must refuse every one as damaged. The valid file's script must be shorter than 100,000
// entries.
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "adv/save/save_file.h"
#include "adv/save/scramble.h"

namespace savetest {

// The file with bytes of its unscrambled body replaced from `offset` on.
inline std::vector<u8> WithBody(std::vector<u8> file, std::size_t offset,
                                const std::vector<u8>& bytes) {
  // `offset` counts from the end of the header, not from the start of the file. Nothing checks it:
  // offset plus the patch size must stay within the body.
  std::span<u8> body = std::span(file).subspan(kSaveHeaderSize);
  ScrambleBytes(kScrambleDecode, kSaveKey, body);
  std::memcpy(&body[offset], bytes.data(), bytes.size());
  ScrambleBytes(kScrambleEncode, kSaveKey, body);
  return file;
}

// Low byte first whatever the host's order: 582 is 0x246 and gives 46 02 00 00.
inline std::vector<u8> Le32(u32 v) {
  return {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16),
          static_cast<u8>(v >> 24)};
}

struct DamagedSave {
  std::string what;
  std::vector<u8> file;
};

inline std::vector<DamagedSave> DamagedSaves(const std::vector<u8>& good) {
  std::vector<DamagedSave> cases;
  // Each size must be no larger than the good file, since the copy below runs to begin() + size.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kSaveHeaderSize - 1, kSaveHeaderSize,
                           std::size_t{100000}, kSaveFileSize - 1}) {
    cases.push_back({"cut to " + std::to_string(size), {good.begin(), good.begin() + size}});
  }
  const std::size_t stack = offsetof(GameState, callStack);
  const std::size_t depth = stack + offsetof(ScriptCallStack, depth);
  const std::size_t returnAt = stack + offsetof(ScriptCallStack, positions);
  std::vector<u8> title = good;
  // Filling the whole field leaves no zero byte to end the text.
  std::memset(&title[offsetof(SaveHeader, title)], 'A', sizeof(SaveHeader::title));
  std::vector<u8> scriptName(32, 'A');
  // A return point into the running script (its name copied from the state) past its end.
  std::vector<u8> deepReturn = WithBody(good, depth, Le32(1));
  // 0x7FFFFF00 is still positive as a signed 32-bit number, but adding 256 to it would overflow.
  deepReturn = WithBody(deepReturn, returnAt, Le32(0x7FFFFF00));
  {
    std::vector<u8> plain = good;
    std::span<u8> body = std::span(plain).subspan(kSaveHeaderSize);
    ScrambleBytes(kScrambleDecode, kSaveKey, body);
    // The state's first 32 bytes hold the running script's name; copied to the start of the call
    // stack, they leave only the position wrong.
    deepReturn = WithBody(deepReturn, stack, {body.begin(), body.begin() + 32});
  }
  std::vector<u8> goneReturn = WithBody(good, depth, Le32(1));
  goneReturn = WithBody(goneReturn, stack, {'n', 'o', 's', 'u', 'c', 'h', '.', 't', 'x', 't', 0});
  std::vector<u8> longAndBad = WithBody(good, offsetof(GameState, position), Le32(0x7FFFFF00));
  // Added after WithBody has scrambled the body, so these bytes stay as plain 0x33 at the end.
  longAndBad.resize(longAndBad.size() + 5000, 0x33);
  const std::size_t window0 = offsetof(GameState, windows);
  cases.insert(
      cases.end(),
      {
          {"title without its end", title},
          {"script name without its end", WithBody(good, 0, scriptName)},
          {"cell count 582",
           WithBody(good, window0 + offsetof(MessageWindow, cellCount), Le32(582))},
          {"call depth 100", WithBody(good, depth, Le32(100))},
          {"current window 3", WithBody(good, offsetof(GameState, currentWindow), Le32(3))},
          {"layer slot 100",
           WithBody(good, offsetof(GameState, shownSet) + offsetof(LayerRecord, slot), Le32(100))},
          {"choice count 6", WithBody(good, offsetof(GameState, choicesShown), Le32(6))},
          {"negative position", WithBody(good, offsetof(GameState, position), Le32(0xFFFFFFFF))},
          {"position past the script", WithBody(good, offsetof(GameState, position), Le32(100000))},
          {"position 0x7fffff00", WithBody(good, offsetof(GameState, position), Le32(0x7FFFFF00))},
          {"return point past its script", deepReturn},
          {"return point into a missing script", goneReturn},
          {"5,000 bytes longer, position 0x7fffff00", longAndBad},
      });
  return cases;
}

}  // namespace savetest
