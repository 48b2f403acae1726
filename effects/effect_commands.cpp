/*
 * Turns the arguments of script commands into calls on transition and weather objects, and keeps
 * the weather settings in the game state so they can be applied again. One table serves two
 * routes: UpDate and Effect look up a row by keyword and name and get a started transition back,
 * while weather keywords run a row's work method on the call and the GameState. Both routes drive
 * the same long-lived objects in m_Objects, so commands that share a class also share its object.
 * Weather handlers write their WeatherRecord beside the live effect, and RestartWeather later
 * rebuilds the running effects from those records.
 */
#include "effects/effect_commands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "adv/script/game_data.h"
#include "engine/pixel/plane8.h"
#include "platform/sjis.h"

namespace {
constexpr u32 kEffectModeFast = 2;
// Each weather Start here begins with this count; the RainPow, SnowPow and LeafPow handlers then
// pass another one to SetCount.
constexpr i32 kWeatherParticles = 120;
// These index GameState::weather, so a change of order would make each handler read and write
// another effect's record.
enum : int { kRain, kSnow, kLeaves };
// Used by Snow when its second argument is empty.
constexpr const char* kDefaultSnowPicture = "yuki.bmp";

// Started objects are the table's answer; a refusal is null.
CTransition* Started(CTransition& t, int result) { return result ? &t : nullptr; }
}  // namespace

// The text is evaluated through call.data on each call, not cached. The index is not checked here,
// so the caller must keep it within call.args.
i32 ArgValue(const EffectCall& call, int i) {
  return call.data.EvalValue(sjis::FieldText(call.args[i], kExecFieldSize));
}

// Returns an owned copy, so a c_str() taken from it in an argument list is valid only until that
// whole Start expression ends.
std::string ArgText(const EffectCall& call, int i) {
  return std::string(sjis::FieldText(call.args[i], kExecFieldSize));
}

// Case does not matter: "on" matches "ON". Callers give any word they do not list a default
// meaning, so a misspelt word selects that default instead of failing.
bool ArgIs(const EffectCall& call, int i, const char* word) {
  return sjis::EqualNoCase(sjis::FieldText(call.args[i], kExecFieldSize), word);
}

namespace {
// A count or a duration as the effect mode has it: halved when fast.
u32 ForEffectMode(u32 value, const EffectCall& call) {
  // Integer division rounds down, so in fast mode 1001 becomes 500 and 1 becomes 0; any other mode
  // divides by 1 and leaves the value alone.
  return value / (call.effectMode == kEffectModeFast ? 2 : 1);
}
}  // namespace

// For times and for Shake's repeat count. Plain numbers such as coordinates go through ArgValue
// instead, which the effect mode does not touch.
u32 ArgDuration(const EffectCall& call, int i) {
  return ForEffectMode(static_cast<u32>(ArgValue(call, i)), call);
}

// Every transition and effect an UpDate or Effect names, and every weather keyword, with the
// class that does the work.
const CEffectCommands::Entry CEffectCommands::kTable[] = {
    {kKwUpDate, "Cross", "CTransCross", &CEffectCommands::Cross},
    {kKwUpDate, "Cross2", "CTransCross2", &CEffectCommands::Cross2},
    {kKwUpDate, "Waip", "CTransWaip", &CEffectCommands::Waip},
    {kKwUpDate, "Blind", "CTransWaip", &CEffectCommands::Blind},
    {kKwUpDate, "Circle", "CTransCircle", &CEffectCommands::Circle},
    {kKwUpDate, "Zoom", "CTransZoom", &CEffectCommands::Zoom},
    {kKwUpDate, "ZoomR", "CTransZoomR", &CEffectCommands::ZoomR},
    {kKwUpDate, "Raster", "CTransRaster", &CEffectCommands::Raster},
    {kKwUpDate, "Whirl", "CTransWhirl", &CEffectCommands::Whirl},
    {kKwUpDate, "AlphaC", "CTransAlphaC", &CEffectCommands::AlphaC},
    {kKwUpDate, "Water", "CTransWater", &CEffectCommands::Water},
    {kKwUpDate, "NoiseC", "CTransNoiseC", &CEffectCommands::NoiseC},
    {kKwUpDate, "Scroll", "CTransScroll", &CEffectCommands::Scroll},
    {kKwUpDate, "Scroll2", "CTransScroll2", &CEffectCommands::Scroll2},
    {kKwUpDate, "ImageCross", "CTransImageCross", &CEffectCommands::ImageCross},
    {kKwUpDate, "ImageCross2", "CTransImageCross2", &CEffectCommands::ImageCross2},
    {kKwUpDate, "Pattern", "CTransPattern", &CEffectCommands::Pattern},
    {kKwUpDate, "InstantChange", "CTransInstantChange", &CEffectCommands::InstantChange},
    {kKwEffect, "Water", "CTransWater", &CEffectCommands::WaterEffect},
    {kKwEffect, "Rotate", "CTransRotate", &CEffectCommands::Rotate},
    {kKwEffect, "Shake", "CTransShake", &CEffectCommands::Shake},
    {kKwEffect, "Blur", "CTransBlur", &CEffectCommands::Blur},
    {kKwEffect, "Blur2", "CTransBlur2", &CEffectCommands::Blur2},
    // The weather keywords: the effects each tunes.
    {kKwWeatherMask, "", "CRainEffect, CSnowEffect, CLeafEffect", nullptr,
     &CEffectCommands::WeatherMask},
    {kKwRain, "", "CRainEffect", nullptr, &CEffectCommands::Rain},
    {kKwRainPow, "", "CRainEffect", nullptr, &CEffectCommands::RainPow},
    {kKwSnow, "", "CSnowEffect", nullptr, &CEffectCommands::Snow},
    {kKwSnowPow, "", "CSnowEffect", nullptr, &CEffectCommands::SnowPow},
    {kKwSnowSpeed, "", "CSnowEffect", nullptr, &CEffectCommands::SnowSpeed},
    {kKwCameraPosition, "", "CRainEffect, CSnowEffect, CLeafEffect", nullptr,
     &CEffectCommands::CameraPosition},
    {kKwCameraDirection, "", "CRainEffect, CSnowEffect, CLeafEffect", nullptr,
     &CEffectCommands::CameraDirection},
    {kKwWindDirection, "", "CSnowEffect, CLeafEffect", nullptr, &CEffectCommands::WindDirection},
    {kKwLeaf, "", "CLeafEffect", nullptr, &CEffectCommands::Leaf},
    {kKwLeafPow, "", "CLeafEffect", nullptr, &CEffectCommands::LeafPow},
};

int CEffectCommands::StartUpdateTransition(const EffectCall& call) {
  return Start(kKwUpDate, call);
}

int CEffectCommands::StartEffect(const EffectCall& call) { return Start(kKwEffect, call); }

// Scans the table in order and stops at the first row whose keyword and name both match. The
// keyword has to be part of the test because "Water" appears under both UpDate and Effect, with
// different start methods.
int CEffectCommands::Start(ExecKeyword keyword, const EffectCall& call) {
  for (const Entry& e : kTable) {
    if (e.keyword != keyword || !ArgIs(call, 0, e.name)) continue;
    CTransition* t = (this->*e.start)(call);
    // A null means the object would not start. Returning here leaves its wait link and skippable
    // flag untouched by this method.
    if (!t) return kRefused;
    // Set after the start has succeeded, so only a transition that really runs is given the
    // caller's link to wake.
    t->GetWaitLink().SetTarget(call.wake);
    t->SetSkippable(1);
    return kStarted;
  }
  // The name has no row under this keyword, which the caller can tell apart from a transition that
  // was found but refused.
  return kUnknown;
}

// Starts a cross fade without script arguments. It uses the same m_Objects.cross as the Cross
// command, but takes the duration as given, with no halving in fast mode, and lets the caller
// decide whether it can be skipped, where Start sets that to 1.
int CEffectCommands::CrossFade(u32 ms, CDirectDrawSurface* target, CDirectDrawSurface* from,
                               CDirectDrawSurface* to, CWaitLink* wake, i32 skippable) {
  CTransCross& t = m_Objects.cross;
  if (!t.Start(ms, target, from, to, 1, nullptr)) return 0;
  t.GetWaitLink().SetTarget(wake);
  t.SetSkippable(skippable);
  return 1;
}

// Argument 0 is the name that Start matched, so a transition's own arguments begin at 1.
CTransition* CEffectCommands::Cross(const EffectCall& c) {
  CTransCross& t = m_Objects.cross;
  return Started(t, t.Start(ArgDuration(c, 1), c.back, c.previous, c.scene, 1, nullptr));
}

// Takes no previous picture, unlike Cross: only the back surface and the new scene are passed.
CTransition* CEffectCommands::Cross2(const EffectCall& c) {
  CTransCross2& t = m_Objects.cross2;
  return Started(t, t.Start(ArgDuration(c, 1), c.back, c.scene, 1, nullptr));
}

CTransition* CEffectCommands::NoiseC(const EffectCall& c) {
  CTransNoiseC& t = m_Objects.noiseC;
  return Started(t, t.Start(ArgDuration(c, 1), c.back, c.previous, c.scene, 1, nullptr));
}

CTransition* CEffectCommands::ImageCross(const EffectCall& c) {
  CTransImageCross& t = m_Objects.imageCross;
  return Started(t,
                 t.Start(ArgDuration(c, 1), ArgText(c, 2).c_str(), c.back, c.previous, c.scene, 1));
}

CTransition* CEffectCommands::ImageCross2(const EffectCall& c) {
  // "top" gives 1, "right" 2 and "bottom" 3; any other word, an empty one included, gives 0.
  const i32 direction = ArgIs(c, 3, "right")    ? 2
                        : ArgIs(c, 3, "top")    ? 1
                        : ArgIs(c, 3, "bottom") ? 3
                                                : 0;
  CTransImageCross2& t = m_Objects.imageCross2;
  return Started(t, t.Start(ArgDuration(c, 1), ArgText(c, 2).c_str(), c.back, c.previous, c.scene,
                            direction, 1));
}

CTransition* CEffectCommands::Pattern(const EffectCall& c) {
  CTransPattern& t = m_Objects.pattern;
  return Started(t, t.Start(ArgDuration(c, 1), ArgText(c, 2).c_str(), ArgValue(c, 3),
                            ArgValue(c, 4), ArgValue(c, 5), c.back, c.scene, 1));
}

// The strips run along x for "x", along y for any other word.
CTransition* CEffectCommands::Waip(const EffectCall& c) {
  CTransWaip& t = m_Objects.waip;
  return Started(
      t, t.Start(ArgDuration(c, 2), ArgIs(c, 1, "x") ? 0 : 1, 1, c.back, c.previous, c.scene, 1));
}

// Shares the class and the object with Waip and differs only in the third Start argument, 0 here
// and 1 there. The axis word comes first, so the duration is argument 2.
CTransition* CEffectCommands::Blind(const EffectCall& c) {
  CTransWaip& t = m_Objects.waip;
  return Started(
      t, t.Start(ArgDuration(c, 2), ArgIs(c, 1, "x") ? 0 : 1, 0, c.back, c.previous, c.scene, 1));
}

// "Inside" gives 0 and any other word 1.
CTransition* CEffectCommands::Circle(const EffectCall& c) {
  CTransCircle& t = m_Objects.circle;
  return Started(
      t, t.Start(ArgDuration(c, 2), ArgIs(c, 1, "Inside") ? 0 : 1, c.back, c.previous, c.scene, 1));
}

// The pans move over the canvas the screen composed; the end view stays in its screen image.
CTransition* CEffectCommands::Scroll(const EffectCall& c) {
  // The four numbers come first in the script, so the duration is argument 5, though Start takes
  // it first.
  CTransScroll& t = m_Objects.scroll;
  return Started(t, t.Start(ArgDuration(c, 5), ArgValue(c, 1), ArgValue(c, 2), ArgValue(c, 3),
                            ArgValue(c, 4), c.back, c.scrollCanvas, 1, c.screenImage));
}

CTransition* CEffectCommands::Scroll2(const EffectCall& c) {
  // Arguments 1 to 5 are read as in Scroll; the two extra numbers are arguments 7 and 8, so the
  // indexes are not consecutive.
  CTransScroll2& t = m_Objects.scroll2;
  return Started(t, t.Start(ArgDuration(c, 5), ArgValue(c, 1), ArgValue(c, 2), ArgValue(c, 3),
                            ArgValue(c, 4), c.back, c.scrollCanvas, 1, ArgValue(c, 7),
                            ArgValue(c, 8), c.character, c.screenImage));
}

namespace {
// A scale argument: the script's integer as a float.
float ArgScale(const EffectCall& c, int i) { return static_cast<float>(ArgValue(c, i)); }
}  // namespace

// Both scales come from integers, so a script cannot give a fraction; the duration follows them as
// argument 3.
CTransition* CEffectCommands::Zoom(const EffectCall& c) {
  CTransZoom& t = m_Objects.zoom;
  return Started(t, t.Start(ArgDuration(c, 3), ArgScale(c, 1), ArgScale(c, 2), c.back, c.scene, 1));
}

CTransition* CEffectCommands::ZoomR(const EffectCall& c) {
  CTransZoomR& t = m_Objects.zoomR;
  return Started(t, t.Start(ArgDuration(c, 3), ArgScale(c, 1), ArgScale(c, 2), c.back, c.scene, 1));
}

// The script order is picture name, two scales, the ON switch, then the duration, which Start
// wants first.
CTransition* CEffectCommands::AlphaC(const EffectCall& c) {
  CTransAlphaC& t = m_Objects.alphaC;
  return Started(
      t, t.Start(ArgDuration(c, 5), ArgText(c, 1).c_str(), ArgScale(c, 2), ArgScale(c, 3), c.back,
                 c.previous, c.scene, ArgIs(c, 4, "ON") ? 1 : 0, 1));
}

// Effects work on the single picture c.source, where the UpDate fades take a previous picture and
// a scene.
CTransition* CEffectCommands::Rotate(const EffectCall& c) {
  CTransRotate& t = m_Objects.rotate;
  return Started(t, t.Start(ArgDuration(c, 2), ArgIs(c, 1, "WatchR") ? 1 : 0, c.back, c.source, 1));
}

// The switch is argument 1, but Start takes it near the end; the duration is the last of the
// script's values, argument 5.
CTransition* CEffectCommands::Blur(const EffectCall& c) {
  CTransBlur& t = m_Objects.blur;
  return Started(t, t.Start(ArgDuration(c, 5), ArgScale(c, 2), ArgScale(c, 3), c.back, c.source,
                            ArgValue(c, 4), ArgIs(c, 1, "ON") ? 1 : 0, 1));
}

CTransition* CEffectCommands::Blur2(const EffectCall& c) {
  CTransBlur2& t = m_Objects.blur2;
  return Started(
      t, t.Start(ArgDuration(c, 3), c.back, c.source, ArgIs(c, 1, "x") ? 0 : 1, ArgValue(c, 2), 1));
}

CTransition* CEffectCommands::Raster(const EffectCall& c) {
  CTransRaster& t = m_Objects.raster;
  return Started(t, t.Start(ArgDuration(c, 1), c.back, c.previous, c.scene, 2, 1));
}

// Shares m_Objects.water with WaterEffect; the two use different start methods of that one object.
CTransition* CEffectCommands::Water(const EffectCall& c) {
  CTransWater& t = m_Objects.water;
  return Started(t, t.StartTransition(ArgDuration(c, 1), c.back, c.previous, c.scene, 3, 1));
}

CTransition* CEffectCommands::Whirl(const EffectCall& c) {
  CTransWhirl& t = m_Objects.whirl;
  return Started(t, t.Start(ArgDuration(c, 1), c.back, c.previous, c.scene, 1));
}

// The plain number is argument 1 and the duration argument 2, while the Water transition has its
// duration at 1.
CTransition* CEffectCommands::WaterEffect(const EffectCall& c) {
  CTransWater& t = m_Objects.water;
  return Started(t, t.StartEffect(ArgDuration(c, 2), ArgValue(c, 1), c.back, c.source, 1));
}

// The repeat count is halved in fast mode as a duration is; below 1 it counts as 1.
CTransition* CEffectCommands::Shake(const EffectCall& c) {
  // "X" gives 0, "Y" gives 1, and any other word gives 2.
  const i32 mode = ArgIs(c, 1, "X") ? 0 : ArgIs(c, 1, "Y") ? 1 : 2;
  CTransShake& t = m_Objects.shake;
  // In fast mode a count of 5 is passed as 2 and a count of 1 as 0, which is the case the floor of
  // 1 covers.
  return Started(t, t.Start(mode, static_cast<i32>(ArgDuration(c, 2)), c.back, c.source, 1));
}

// The loop count is halved in fast mode as a duration is, but a count of loops that was given
// stays at least one: 1 / 2 would be 0, which loops until the player skips.
CTransition* CEffectCommands::InstantChange(const EffectCall& c) {
  const u32 loops = static_cast<u32>(ArgValue(c, 2));
  const u32 halved = ForEffectMode(loops, c);
  CTransInstantChange& t = m_Objects.instantChange;
  // In fast mode 3 loops become 1, and 1 is halved to 0 and put back to 1. A script value of 0
  // fails the first test and stays 0, so endless looping survives in both modes. The sequence
  // scene is dereferenced here, so the call must carry one.
  return Started(t, t.Start(c.back, ArgText(c, 1).c_str(), loops != 0 && halved == 0 ? 1 : halved,
                            *c.sequenceScene));
}

// --- Weather ---------------------------------------------------------------------------------

int CEffectCommands::Exec(ExecKeyword keyword, const EffectCall& call, GameState& state) {
  // Weather rows are matched by keyword alone, so argument 0 is already the command's first
  // operand. Rows without a work method are passed over, and the scan does not stop at a match.
  for (const Entry& e : kTable) {
    if (e.keyword == keyword && e.work) (this->*e.work)(call, state);
  }
  // Also the answer when no row matched.
  return 1;
}

void CEffectCommands::WeatherMask(const EffectCall& c, GameState& s) {
  // Cleared before either branch, so OFF leaves an empty name in the record and a short name
  // leaves no bytes of a longer one behind.
  std::memset(s.weatherMask, 0, sizeof(s.weatherMask));
  if (ArgIs(c, 0, "OFF")) {
    c.weatherMask->Fill(0);
  } else {
    sjis::CopyField(s.weatherMask, sizeof(s.weatherMask), ArgText(c, 0));
    CPlane8 picture;
    picture.LoadFromFile(ArgText(c, 0), c.pict);
    // The picture is a local that ends with this block, so its pixels are drawn into the caller's
    // plane, the same one the weather starts are given.
    c.weatherMask->Blt(0, 0, 800, 600, &picture, 0, 0, 0);
  }
  // An output of the call, set even though the call itself is const. Commands that change the mask
  // or switch an effect set it; those for count, speed, camera and wind do not.
  c.recompose = 1;
}

// Any word but ON stops the rain. The record follows the word, not the result of Start.
void CEffectCommands::Rain(const EffectCall& c, GameState& s) {
  const bool on = ArgIs(c, 0, "ON");
  on ? m_Objects.rain.Start(kWeatherParticles, c.back, c.weatherMask, 0) : m_Objects.rain.Stop();
  s.weather[kRain].on = on;
  c.recompose = 1;
}

// The record is written first and the live effect is set from it, so both hold the same number,
// whether or not rain is running.
void CEffectCommands::RainPow(const EffectCall& c, GameState& s) {
  s.weather[kRain].particles = ArgValue(c, 0);
  m_Objects.rain.SetCount(s.weather[kRain].particles);
}

void CEffectCommands::Snow(const EffectCall& c, GameState& s) {
  WeatherRecord& r = s.weather[kSnow];
  const bool on = ArgIs(c, 0, "ON");
  if (on) {
    // A zero first byte means the argument was left out.
    const std::string name = c.args[1][0] ? ArgText(c, 1) : kDefaultSnowPicture;
    // RestartWeather reads this name back to start the snow with its picture. OFF does not clear
    // it.
    sjis::CopyField(r.picture, sizeof(r.picture), name);
    m_Objects.snow.Start(kWeatherParticles, c.back, name, c.weatherMask, 0);
  } else {
    m_Objects.snow.Stop();
  }
  r.on = on;
  c.recompose = 1;
}

void CEffectCommands::SnowPow(const EffectCall& c, GameState& s) {
  s.weather[kSnow].particles = ArgValue(c, 0);
  m_Objects.snow.SetCount(s.weather[kSnow].particles);
}

// The interval kept here is put back by Tune after a restart.
void CEffectCommands::SnowSpeed(const EffectCall& c, GameState& s) {
  s.weather[kSnow].interval = ArgValue(c, 0);
  m_Objects.snow.SetInterval(s.weather[kSnow].interval);
}

namespace {

// The three values of a camera or wind command, kept in that field of all three records.
std::array<i32, 3> KeepInAll(const EffectCall& c, GameState& s, i32 (WeatherRecord::*field)[3]) {
  // A braced list is evaluated from left to right, so the three arguments are evaluated in script
  // order.
  const std::array<i32, 3> v = {ArgValue(c, 0), ArgValue(c, 1), ArgValue(c, 2)};
  // The member pointer selects which array is filled. All three records get the values, so an
  // effect that is off now still has them when it is restarted from its record.
  for (WeatherRecord& r : s.weather) std::copy(v.begin(), v.end(), r.*field);
  return v;
}

std::array<float, 3> Floats(const std::array<i32, 3>& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

}  // namespace

// Set on all three effects, running or not; script values 0, 10, 0 arrive as 0.0f, 10.0f, 0.0f.
void CEffectCommands::CameraPosition(const EffectCall& c, GameState& s) {
  const auto [x, y, z] = Floats(KeepInAll(c, s, &WeatherRecord::cameraPosition));
  m_Objects.rain.SetCameraPosition(x, y, z);
  m_Objects.snow.SetCameraPosition(x, y, z);
  m_Objects.leaf.SetCameraPosition(x, y, z);
}

// Directions are handed on as integers, unlike positions and wind, which go through Floats.
void CEffectCommands::CameraDirection(const EffectCall& c, GameState& s) {
  const auto [x, y, z] = KeepInAll(c, s, &WeatherRecord::cameraDirection);
  m_Objects.rain.SetCameraDirection(x, y, z);
  m_Objects.snow.SetCameraDirection(x, y, z);
  m_Objects.leaf.SetCameraDirection(x, y, z);
}

// Rain keeps the wind in its record but has none.
void CEffectCommands::WindDirection(const EffectCall& c, GameState& s) {
  const auto [x, y, z] = Floats(KeepInAll(c, s, &WeatherRecord::wind));
  m_Objects.snow.SetWind(x, y, z);
  m_Objects.leaf.SetWind(x, y, z);
}

// The kind and the depth are not kept: a load restarts the leaves with kind 0 and depth 0. A
// start refused for its kind leaves the record as it was, or a load would start leaves the player
// never saw.
void CEffectCommands::Leaf(const EffectCall& c, GameState& s) {
  const bool on = ArgIs(c, 0, "ON");
  if (on) {
    // Start takes the kind before the depth, but the script gives the depth as argument 1 and the
    // kind as argument 2.
    if (!m_Objects.leaf.Start(kWeatherParticles, c.back, ArgValue(c, 2), c.weatherMask,
                              static_cast<float>(ArgValue(c, 1)))) {
      // Leaves before both the record and recompose are written.
      return;
    }
  } else {
    m_Objects.leaf.Stop();
  }
  s.weather[kLeaves].on = on;
  c.recompose = 1;
}

void CEffectCommands::LeafPow(const EffectCall& c, GameState& s) {
  s.weather[kLeaves].particles = ArgValue(c, 0);
  m_Objects.leaf.SetCount(s.weather[kLeaves].particles);
}

// Stops the live effects only. The records keep their on flags, so RestartWeather can still bring
// the same weather back.
void CEffectCommands::StopWeather() {
  m_Objects.rain.Stop();
  m_Objects.snow.Stop();
  m_Objects.leaf.Stop();
}

namespace {

float Float(i32 v) { return static_cast<float>(v); }

// What a record keeps of an effect's camera and interval, applied after its restart.
void Tune(CWeatherEffect& effect, const WeatherRecord& r) {
  effect.SetInterval(r.interval);
  effect.SetCameraPosition(Float(r.cameraPosition[0]), Float(r.cameraPosition[1]),
                           Float(r.cameraPosition[2]));
  effect.SetCameraDirection(r.cameraDirection[0], r.cameraDirection[1], r.cameraDirection[2]);
}

// Also called with the leaf effect, which works because CLeafEffect can be bound to a CSnowEffect
// reference; rain has no wind to set.
void Blow(CSnowEffect& effect, const WeatherRecord& r) {
  effect.SetWind(Float(r.wind[0]), Float(r.wind[1]), Float(r.wind[2]));
}

}  // namespace

// Brings the live effects in line with the records, as after a load. The back surface and mask
// come from the caller, since the state holds only settings.
void CEffectCommands::RestartWeather(const GameState& state, CDirectDrawSurface* back,
                                     CPlane8* mask) {
  // Comes first so that an effect whose record is off ends up stopped, whatever was running
  // before.
  StopWeather();
  const WeatherRecord& rain = state.weather[kRain];
  const WeatherRecord& snow = state.weather[kSnow];
  const WeatherRecord& leaves = state.weather[kLeaves];
  if (rain.on) {
    m_Objects.rain.Start(kWeatherParticles, back, mask, 0);
    Tune(m_Objects.rain, rain);
  }
  if (snow.on) {
    // The 32 bounds the read of the picture field, which Snow fills using sizeof(r.picture); the
    // two sizes have to agree.
    m_Objects.snow.Start(kWeatherParticles, back, std::string(sjis::FieldText(snow.picture, 32)),
                         mask, 0);
    Tune(m_Objects.snow, snow);
    Blow(m_Objects.snow, snow);
  }
  if (leaves.on) {
    m_Objects.leaf.Start(kWeatherParticles, back, 0, mask, 0.0f);
    // Tuning follows Start here as it does for rain and snow, so the recorded values are the last
    // ones set.
    Tune(m_Objects.leaf, leaves);
    Blow(m_Objects.leaf, leaves);
  }
}
