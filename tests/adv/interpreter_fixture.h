/*
 * Gives tests a ready interpreter: the caller's files gain two generated tables, the recorders are
 * bound, the tables are read and main.txt is loaded last. Tests feed single lines to Parse or step
 * the loaded script, then check the variables, the play state and the recorders. The recorders are
 * bound by address, so a copied fixture would still report to the old one.
 */
#pragma once
// Game data over a small script archive, with recording read flags, sound channels and host.
#include <array>

#include "adv/text/message_text.h"
#include "tests/adv/adv_fixture.h"
#include "tests/adv/game_data_probe.h"
#include "tools/lib/script_fakes.h"

namespace advtest {

inline std::vector<File> WithTables(std::vector<File> files) {
  // Name, starting value, lowest and highest value: y starts at 5 and is held to 0..100.
  files.push_back({"num.csv", tools::NumCsv({{"x", 0, -1000, 1000},
                                             {"y", 5, 0, 100},
                                             {"big", 0, INT32_MIN, INT32_MAX},
                                             {"G_sys", 0, 0, 9}})});
  // Red, green, blue, name; the row number becomes the speaker index.
  files.push_back(
      {"name.csv", tools::NameCsv({{255, 128, 0, "ルメイ"}, {0, 0, 255, "・・・誰か・・・"}})});
  return files;
}

struct InterpreterFixture : GameDataFixture {
  explicit InterpreterFixture(std::vector<File> files = {{"main.txt", "<KW>\r\n"}})
      : GameDataFixture(WithTables(std::move(files))) {
    // Bound before LoadScript, which looks the script up in the read flags.
    data->SetReadFlags(&flags);
    data->SetScriptHost(&host);
    for (int i = 0; i < kSoundChannels; ++i) data->SetSoundChannel(i, &channels[i]);
    data->LoadVariableCsv("num.csv");
    CNameTable(archive.get()).Load(data->GetSaveData().GetSystemData());
    data->InitState(State());
    data->LoadScript(State(), "main.txt");
  }

  // Runs one line without stepping the script position, unlike NextLine.
  LineResult Parse(const std::string& line) {
    return data->ParseLine(State(), line.data(), static_cast<int>(line.size()));
  }
  i32 Var(const char* name) const { return data->GetVariables().Get(name); }
  std::vector<std::string> Args() const {
    std::vector<std::string> out;
    for (int i = 0; i < CGameDataProbe(*data).ArgCount(); ++i) out.emplace_back(data->GetArg(i));
    return out;
  }
  MessageWindow& Window(int i = 0) { return State().windows[i]; }

  tools::MemoryReadFlags flags;
  tools::RecordingScriptHost host;
  std::array<tools::RecordingSoundChannel, kSoundChannels> channels;
};

}  // namespace advtest
