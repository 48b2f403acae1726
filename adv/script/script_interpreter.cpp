// The script line reader and interpreter of the game data: one entry of the loaded script is
// classified, parsed into a command name and arguments, and the flow, variable, registration,
// window, read-flag and sound work of the command is done here; the result code tells the
// in-game screen what follows.
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>

#include "adv/script/exec_keywords.h"
#include "adv/script/game_data.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/random.h"
#include "platform/sjis.h"

namespace {

// NextLine parses a copy of this size, so an entry that does not fit is cut before it is parsed or
// shown.
constexpr std::size_t kLineBuffer = 512;
constexpr char kSpeakerCommand[] = "名前";
constexpr char kDots[] = "・・・";
constexpr char kDot[] = "・";
constexpr u8 kOpenName[2] = {0x81, 0x79};   // 【
constexpr u8 kCloseName[2] = {0x81, 0x7A};  // 】

// Selects the work done by Interpreter. None stands for keywords that need no work here and just
// give their table result.
enum class Op {
  None,
  Mov,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Inc,
  Dec,
  Rnd,
  If,
  Ifs,
  Jump,
  JumpR,
  JumpClear,
  Return,
  SltAdd,
  SltAddR,
  SltDel,
  SltRun,
  SltMaskAdd,
  SltMaskDel,
  SltMaskRun,
  SltMaskSet,
  WinFrame,
  WinClear,
  WinFontColor,
  WinFontColorReset,
  WinFontSize,
  WinCurrent,
  WinNumber,
  WinRubi,
  WinSetPry,
  WinDisplay,
  MessageSpeed,
  CR,
  KW,
  SceneSet,
  WinImage,
  SndLoad,
  SndPlay,
  SndStop,
  WaitIcon,
  SysLock,
  SyncStart,
  SyncEnd,
};

// One row of the keyword tables. If, Jump, Return and the sound commands can answer with another
// code than the one in their row.
struct Keyword {
  const char* name;
  Op op;
  LineResult result;  // the result when the work itself does not decide it
};

// The keywords only the interpreter knows.
constexpr Keyword kOwnKeywords[] = {
    {"RenderTarget", Op::None, kLineExec},
    {"RenderInit", Op::None, kLineExec},
    {"RenderCopy", Op::None, kLineExec},
    {"RenderFlip", Op::None, kLineExec},
    {"RenderUpdate", Op::None, kLineRenderUpdate},
    {"ObjSetBg", Op::None, kLineExec},
    {"ObjSet", Op::None, kLineExec},
    {"ObjSetPos", Op::None, kLineExec},
    {"ObjSetARGB", Op::None, kLineExec},
    {"ObjDel", Op::None, kLineExec},
    {"ObjCopy", Op::None, kLineExec},
    {"ObjMove", Op::None, kLineExec},
    {"ObjPry", Op::None, kLineExec},
    {"ObjSetCol", Op::None, kLineExec},
    {"ChrSetParts", Op::None, kLineLayer},
    {"Face", Op::None, kLineLayer},
    {"Blur", Op::None, kLineExec},
    {"Blur2", Op::None, kLineExec},
    {"If", Op::If, kLineJumped},
    {"Ifs", Op::Ifs, kLineJumped},
    {"Jump", Op::Jump, kLineJumped},
    {"JumpR", Op::JumpR, kLineJumped},
    {"JumpClear", Op::JumpClear, kLineExec},
    {"Return", Op::Return, kLineJumped},
    {"SltAddR", Op::SltAddR, kLineExec},
    {"/WinFontColor", Op::WinFontColorReset, kLineExec},
    {"WinNumber", Op::WinNumber, kLineExec},
    {"WinRubi", Op::WinRubi, kLineExec},
    {"MessageSpeed", Op::MessageSpeed, kLineExec},
    {"SceneSet", Op::SceneSet, kLineExec},
    {"RenderSet", Op::None, kLineRenderSet},
    {"SyncStart", Op::SyncStart, kLineExec},
    {"SyncEnd", Op::SyncEnd, kLineExec},
    {"DateWin", Op::None, kLineExec},
};

// The keywords that also reach the executor, from its list.
constexpr Keyword kExecutorKeywords[] = {
#define ZEL_INTERPRETER_ENTRY(name, op, result, owner, handler) {#name, Op::op, result},
    ZEL_EXEC_KEYWORDS(ZEL_INTERPRETER_ENTRY)
#undef ZEL_INTERPRETER_ENTRY
};

// Keywords by their name with single-byte letters folded; no two are equal when folded, so the
// order of testing does not matter.
const Keyword* FindKeyword(std::string_view name) {
  // Built once, on the first lookup. The pointers stay valid because both keyword arrays have
  // static storage.
  static const std::unordered_map<std::string, const Keyword*> table = [] {
    std::unordered_map<std::string, const Keyword*> t;
    for (std::span<const Keyword> list :
         {std::span<const Keyword>(kOwnKeywords), std::span<const Keyword>(kExecutorKeywords)}) {
      for (const Keyword& k : list) t.try_emplace(sjis::Lower(k.name), &k);
    }
    return t;
  }();
  char folded[kCommandFieldSize];
  std::size_t n = sjis::CopyField(folded, sizeof(folded), name);
  // The table keys are folded, so the name must be folded the same way before the lookup: "kw"
  // finds "KW".
  sjis::LowerInPlace(folded, n);
  auto it = table.find(std::string(folded, n));
  return it == table.end() ? nullptr : it->second;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// 32-bit arithmetic that wraps, as the scripts expect, without overflow in C++.
i32 Wrap(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<u64>(v))); }
// Multiplied as unsigned, where overflow is defined: 65536 * 65536 gives 0.
i32 WrapMul(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) * static_cast<u32>(b)); }

bool IsOperatorByte(char c) { return c == '=' || c == '!' || c == '<' || c == '>'; }

}  // namespace

// The command work, on the parsed command line of the game data.
class CGameData::Interpreter {
 public:
  // Holds references only; ParseLine makes one for a single command, after the command name and
  // arguments have been filled in.
  Interpreter(CGameData& g, GameState& s) : g(g), s(s) {}

  // Does the flow, variable, choice and mask work and hands the remaining operations to Window. A
  // new Op without a case in either switch does nothing and returns its table result.
  LineResult Run(const Keyword& k) {
    switch (k.op) {
      case Op::None:
        return k.result;
      case Op::Mov:
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::Mod:
      case Op::Inc:
      case Op::Dec:
      case Op::Rnd:
        Arithmetic(k.op);
        return k.result;
      case Op::If:
        return If(false);
      case Op::Ifs:
        return If(true);
      case Op::Jump:
        return Jump();
      case Op::JumpR:
        // The return point is stored before Jump can load another script. NextLine has already
        // stepped the position, so it names the entry after the JumpR. A refused push makes no
        // jump.
        return g.PushReturnPoint(s) ? Jump() : kLineError;
      case Op::JumpClear:
        // This zeroes the depth as well, so a following Return takes the empty-stack path.
        std::memset(&s.callStack, 0, sizeof(s.callStack));
        return k.result;
      case Op::Return:
        return Return();
      case Op::SltAdd:
      case Op::SltAddR:
        AddChoice(k.op == Op::SltAddR);
        return k.result;
      case Op::SltDel:
        Delete(s.choices, kChoiceCount);
        return k.result;
      case Op::SltRun:
      case Op::SltMaskRun:
        s.selectionPending = 1;
        return k.result;
      case Op::SltMaskAdd:
        AddMaskArea();
        return k.result;
      case Op::SltMaskDel:
        Delete(s.maskAreas, kMaskAreaCount);
        return k.result;
      case Op::SltMaskSet:
        Copy(s.maskPicture, Arg(0));
        return k.result;
      default:
        return Window(k);
    }
  }

 private:
  LineResult Window(const Keyword& k) {
    switch (k.op) {
      case Op::WinFrame:
        if (auto* w = Setting()) w->frame = IsOn(0);
        break;
      case Op::WinClear:
        WinClear();
        break;
      case Op::WinFontColor:
        if (auto* st = Style()) SetColour(st->color, 0);
        break;
      case Op::WinFontColorReset:
        // Sets the three colour bytes to 255, which is white.
        if (auto* st = Style()) std::memset(st->color, 255, 3);
        break;
      case Op::WinFontSize:
        if (auto* st = Style()) {
          // The operands are offsets from 22, not sizes: -2 gives 20. The sum is taken in 64 bits
          // so that it cannot overflow.
          st->charWidth = Wrap(i64(22) + Value(0));
          st->charHeight = Wrap(i64(22) + Value(1));
        }
        break;
      case Op::WinCurrent: {
        // A window index outside 0-2 is ignored: every later command indexes with it.
        i32 n = Value(0);
        if (n >= 0 && n < kWindowCount) s.currentWindow = n;
        break;
      }
      case Op::WinNumber:
        AppendText(FormatWinNumber(Value(0), sjis::EqualNoCase(Arg(1), "Full"),
                                   sjis::EqualNoCase(Arg(2), "Comma")));
        break;
      case Op::WinRubi:
        WinRubi();
        break;
      case Op::WinSetPry:
        // Argument i belongs to window i, whichever window is current. The cast keeps the low 8
        // bits, so 256 becomes 0.
        for (int i = 0; i < kWindowCount; ++i) s.settings[i].priority = static_cast<u8>(Value(i));
        break;
      case Op::WinDisplay:
        s.display = IsOn(0);
        break;
      case Op::MessageSpeed:
        MessageSpeed();
        break;
      case Op::CR:
        AppendText("\n");
        break;
      case Op::KW:
        KeyWait();
        break;
      case Op::SceneSet:
        Copy(s.sceneTitle, Arg(0));
        break;
      case Op::WinImage:
        if (auto* w = Setting()) Copy(w->picture, Arg(0));
        break;
      case Op::SndLoad:
      case Op::SndPlay:
      case Op::SndStop:
        return Sound(k);
      case Op::WaitIcon:
        s.waitIcon = IsOn(0);
        break;
      case Op::SysLock:
        s.sysLock = IsOn(0);
        break;
      case Op::SyncStart:
        s.syncTime = timeGetTime();
        break;
      case Op::SyncEnd:
        // Milliseconds since SyncStart. The unsigned difference stays right when the 32-bit clock
        // wraps between the two commands.
        g.GetVariables().Set(Arg(0), static_cast<i32>(timeGetTime() - s.syncTime));
        break;
      default:
        break;
    }
    return k.result;
  }

  // An argument the line does not give reads as empty text.
  std::string_view Arg(int i) const {
    // A view into the argument buffer: it goes stale when ClearCommandLine or the next parse runs.
    return i < g.m_nArgCount ? std::string_view(g.m_szArgs[i], g.m_ArgLen[i])
                             : std::string_view("");
  }
  i32 Value(int i) const { return g.EvalValue(Arg(i)); }
  // Every word but "ON", in any letter case, counts as off, and so does a missing argument.
  u32 IsOn(int i) const { return sjis::EqualNoCase(Arg(i), "ON") ? 1 : 0; }
  template <std::size_t N>
  static void Copy(char (&field)[N], std::string_view text) {
    sjis::CopyField(field, N, text);
  }

  // The current window's records; none when the index in the state is out of range.
  bool HasWindow() const { return s.currentWindow >= 0 && s.currentWindow < kWindowCount; }
  MessageWindow* Current() { return HasWindow() ? &s.windows[s.currentWindow] : nullptr; }
  WindowStyle* Style() { return HasWindow() ? &s.styles[s.currentWindow] : nullptr; }
  WindowSetting* Setting() { return HasWindow() ? &s.settings[s.currentWindow] : nullptr; }

  void SetColour(u8* colour, int first) {
    // Takes three arguments in a row and keeps the low 8 bits of each, so 300 becomes 44.
    for (int i = 0; i < 3; ++i) colour[i] = static_cast<u8>(Value(first + i));
  }

  void AppendText(std::string_view text) {
    if (MessageWindow* w = Current()) {
      // cellCount is the end of the window's text, so the new text is appended. Style() cannot be
      // null here, as it depends on the same index check as Current().
      g.AddText(*w, w->cellCount, *Style(), text, kScreenTextRect);
    }
  }

  // Argument 0 names the variable that is both read and written; argument 1 is the operand. With a
  // at 7, "<Add a,5>" stores 12. Rnd takes its bounds from arguments 1 and 2.
  void Arithmetic(Op op) {
    CVariableTable& vars = g.GetVariables();
    std::string_view name = Arg(0);
    i32 v = vars.Get(name);
    i32 x = Value(1);
    i32 r = 0;
    switch (op) {
      case Op::Mov:
        r = x;
        break;
      case Op::Add:
        r = Wrap(i64(v) + x);
        break;
      case Op::Sub:
        r = Wrap(i64(v) - x);
        break;
      case Op::Mul:
        r = WrapMul(v, x);
        break;
      // The smallest value divided by -1 wraps to itself; its remainder is 0.
      case Op::Div:
        // A divisor of 0 gives 0 instead of trapping. Division truncates toward zero: -7 / 2 gives
        // -3.
        r = x == 0 ? 0 : Wrap(i64(v) / x);
        break;
      case Op::Mod:
        // The remainder takes the sign of the variable: -7 Mod 3 gives -1.
        r = x == 0 ? 0 : static_cast<i32>(i64(v) % x);
        break;
      case Op::Inc:
        r = Wrap(i64(v) + 1);
        break;
      case Op::Dec:
        r = Wrap(i64(v) - 1);
        break;
      case Op::Rnd:
        r = Random(x, Value(2));
        break;
      default:
        break;
    }
    vars.Set(name, r);
  }

  // a + r mod (b - a) for a < b, b + r mod (a - b) for a > b, taken in 64 bits so a wide range
  // cannot overflow; the result wraps to 32 bits.
  static i32 Random(i32 a, i32 b) {
    // Equal bounds return before a number is drawn; the span below would be 0 and the remainder
    // undefined.
    if (a == b) return b;
    // The drawn number is thrown away, so reversed bounds use up two numbers. Dropping this call
    // would change the random values that follow.
    if (a > b) plat::Rand();
    // Bounds 1 and 4 give lo 1 and span 3 in either order; a draw of 7 then gives 1 + 7 % 3 = 2.
    i64 lo = a < b ? a : b, span = a < b ? i64(b) - a : i64(a) - b;
    return Wrap(lo + plat::Rand() % span);
  }

  bool Condition(std::string_view c) const {
    std::size_t opStart = 0;
    // Cuts at the first run of operator bytes: "a>=3" becomes "a", ">=" and "3". A condition
    // without an operator is false.
    while (opStart < c.size() && !IsOperatorByte(c[opStart])) {
      opStart += sjis::CharLen(c, opStart);
    }
    if (opStart >= c.size()) return false;
    std::size_t opEnd = opStart;
    while (opEnd < c.size() && IsOperatorByte(c[opEnd])) ++opEnd;
    std::string_view op = c.substr(opStart, opEnd - opStart);
    i32 lhs = g.EvalValue(c.substr(0, opStart));
    i32 rhs = g.EvalValue(c.substr(opEnd));
    // Only the first byte is looked at, so "=" and "==" mean the same. The other operators must
    // match whole; a run such as "<>" falls through to false.
    if (op[0] == '=') return lhs == rhs;
    if (op == "!=") return lhs != rhs;
    if (op == "<=") return lhs <= rhs;
    if (op == ">=") return lhs >= rhs;
    if (op == "<") return lhs < rhs;
    if (op == ">") return lhs > rhs;
    return false;
  }

  // Conditions at first, first + 2, ...; each followed by its joiner. Groups joined by "|" are
  // ORed, the conditions of a group ANDed.
  bool Test(int first) const {
    // A group counts as true until one of its conditions fails. With a at 1, b at 0 and c at 3,
    // "a=1,&,b=2,|,c=3" fails its first group at b=2, starts afresh at the "|" and returns true
    // after c=3.
    bool group = true;
    for (int i = first; i < g.m_nArgCount; i += 2) {
      if (!Condition(Arg(i))) group = false;
      std::string_view joiner = Arg(i + 1);
      // A missing argument reads as empty, so the last condition on the line ends the test here. A
      // joiner that does not begin with "|" works as AND.
      if (joiner.empty()) return group;
      if (joiner[0] == '|') {
        if (group) return true;
        group = true;
      }
    }
    // Reached when there is no condition at all or when the line ends on a joiner.
    return false;
  }

  // If tests from argument 1 and jumps in the running script; Ifs tests from argument 2 and
  // loads its script first. Neither reports a failed load or a missing label.
  LineResult If(bool withScript) {
    if (!Test(withScript ? 2 : 1)) return kLineNothing;
    // Copied out of the argument buffer, so the label does not depend on that buffer while the
    // script loads.
    std::string label(Arg(withScript ? 1 : 0));
    if (withScript) g.LoadScript(s, Arg(0));
    g.JumpToLabel(s, label);
    return kLineJumped;
  }

  LineResult Jump() {
    std::string label(Arg(0)), script(Arg(1));
    // An empty script argument means a jump inside the running script. A failed load returns
    // before the label is looked up.
    if (!script.empty() && !g.LoadScript(s, script)) return kLineError;
    g.JumpToLabel(s, label);
    return kLineJumped;
  }

  LineResult Return() {
    ScriptCallStack& stack = s.callStack;
    if (stack.depth == 0) {
      // With nothing to return to, the command name itself is replaced, so that whoever reads the
      // command line after this result finds "TitleReturn" and not "Return".
      sjis::CopyField(g.m_szCommand, sizeof(g.m_szCommand), "TitleReturn");
      // The length must follow the new name, because ClearCommandLine wipes just that many bytes.
      g.m_CommandLen = static_cast<u16>(std::strlen(g.m_szCommand));
      return kLineWindowRedraw;
    }
    // A depth from a damaged record that is outside the stack pops nothing.
    if (stack.depth < 0 || stack.depth >= kCallStackSize) return kLineError;
    // Popped before the load, so the return point is used up even when its script cannot be
    // loaded.
    --stack.depth;
    char script[260];
    std::memcpy(script, stack.scripts[stack.depth], sizeof(script));
    // The stored name may fill its field without a terminator, so the copy is ended by force
    // before it is read as a string.
    script[sizeof(script) - 1] = '\0';
    if (!g.LoadScript(s, script)) return kLineError;
    // Set after the load, so that the saved entry number applies to the script just loaded.
    s.position = stack.positions[stack.depth];
    g.SetReadFlagPoint(s.position);
    return kLineJumped;
  }

  // An index operand; -1 when outside 0 to count - 1, so nothing is written outside the records.
  int Index(int count) const {
    i32 i = Value(0);
    return i >= 0 && i < count ? i : -1;
  }

  void AddChoice(bool r) {
    int i = Index(kChoiceCount);
    if (i < 0) return;
    ChoiceRecord& c = s.choices[i];
    // Cleared first, so that fields the shorter forms do not set, such as script, keep nothing
    // from an earlier choice in this slot.
    std::memset(&c, 0, sizeof(c));
    c.index = static_cast<u8>(i);
    c.rFlag = r ? 1 : 0;
    // The argument count picks the form: "0,label,script,text", "0,label,text" or "0,text". The
    // last one has no jump target and is marked with noLabel.
    if (g.m_nArgCount >= 4) {
      Copy(c.label, Arg(1));
      Copy(c.script, Arg(2));
      Copy(c.text, Arg(3));
    } else if (g.m_nArgCount == 3) {
      Copy(c.label, Arg(1));
      Copy(c.text, Arg(2));
    } else {
      Copy(c.text, Arg(1));
      c.noLabel = 1;
    }
  }

  void AddMaskArea() {
    int i = Index(kMaskAreaCount);
    if (i < 0) return;
    ChoiceRecord& m = s.maskAreas[i];
    std::memset(&m, 0, sizeof(m));
    m.kind = 1;
    m.index = static_cast<u8>(i);
    Copy(m.label, Arg(1));
    // Arguments 2 to 4 are the colour of the area in the mask picture.
    SetColour(MaskColor(m), 2);
  }

  void Delete(ChoiceRecord* records, int count) {
    // "all" wipes the whole table; otherwise a single record is wiped, and an index out of range
    // changes nothing.
    if (sjis::EqualNoCase(Arg(0), "all")) {
      std::memset(records, 0, sizeof(ChoiceRecord) * count);
    } else if (int i = Index(count); i >= 0) {
      std::memset(&records[i], 0, sizeof(ChoiceRecord));
    }
  }

  void WinClear() {
    // The backlog is written first, while the window still holds the page that is cleared next.
    g.AddBacklog(s);
    if (MessageWindow* w = Current()) ClearWindowText(*w);
  }

  void WinRubi() {
    MessageWindow* w = Current();
    if (!w) return;
    std::string_view text = Arg(0);
    // A seventeenth ruby of a page is dropped; its text is still shown.
    if (w->rubyCount >= 0 && w->rubyCount < kRubyRecords) {
      RubyRecord& r = w->rubies[w->rubyCount++];
      std::memset(&r, 0, sizeof(r));
      // The ruby starts at the current end of the text, so this must be read before AppendText
      // moves cellCount.
      r.startCell = w->cellCount;
      Copy(r.text, Arg(1));
      r.baseLength = BaseLength(text);
    }
    AppendText(text);
  }

  // Bytes the text takes in cells: an icon group "{key}" counts 2.
  static i32 BaseLength(std::string_view text) {
    i32 n = 0;
    for (std::size_t i = 0; i < text.size();) {
      // "ab{key}" counts 2 + 2 = 4. A "{" that is never closed counts as an ordinary character.
      std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
      if (close != std::string_view::npos) {
        n += 2;
        i = close + 1;
      } else {
        std::size_t len = sjis::CharLen(text, i);
        n += static_cast<i32>(len);
        i += len;
      }
    }
    return n;
  }

  void MessageSpeed() {
    // Switching off leaves messageSpeed as it was. With ON, an unknown speed word also keeps the
    // old speed.
    if (!IsOn(0)) {
      s.messageSpeedOn = 0;
      return;
    }
    s.messageSpeedOn = 1;
    std::string_view speed = Arg(1);
    if (sjis::EqualNoCase(speed, "NORMAL")) s.messageSpeed = 3;
    if (sjis::EqualNoCase(speed, "FAST")) s.messageSpeed = 1;
    if (sjis::EqualNoCase(speed, "NOWAIT")) s.messageSpeed = 0;
  }

  // The flag of a point is read or set only for a script the read-flag file knows and a point
  // inside the script; anything else reads as unread and marks nothing.
  void KeyWait() {
    CSaveData& save = g.m_SaveData;
    save.m_nCurrentScript = g.m_pReadFlags ? g.m_pReadFlags->FindScript(s.scriptName) : -1;
    // NextLine has already stepped the position, so the count runs through the entry after this
    // wait.
    save.m_nReadFlagPoint = g.m_ScriptIndex.CountKeyWaitsToLine(s.position);
    int flag = 0;
    bool valid = g.m_pReadFlags && save.m_nCurrentScript >= 0 && save.m_nReadFlagPoint >= 0;
    if (valid && g.m_pReadFlags->GetReadFlag(save.m_nCurrentScript, save.m_nReadFlagPoint, &flag) &&
        flag == 1) {
      save.m_nAlreadyRead = 1;
    } else {
      save.m_nAlreadyRead = 0;
      // Marked only after the old flag was read, so the first visit reports unread and the next
      // one reports read.
      if (valid) g.m_pReadFlags->SetReadFlag(save.m_nCurrentScript, save.m_nReadFlagPoint, 1);
    }
    // Raised after the flag work, so the point used as an index above is one lower than the point
    // left in the save data. A point of -1 becomes 0.
    ++save.m_nReadFlagPoint;
  }

  LineResult Sound(const Keyword& k) {
    int ch = SoundChannelOf(Arg(0));
    if (ch < 0) return kLineError;
    SoundRecord& record = s.sounds[ch];
    ISoundChannel* channel = g.GetSoundChannel(ch);
    std::string_view file = Arg(1);
    if (k.op == Op::SndLoad) {
      // SndLoad silences the channel, records the name and fills the channel without starting it;
      // a later SndPlay with "BUF" starts it.
      channel->Stop();
      Copy(record.name, file);
      channel->Load(file);
      return k.result;
    }
    if (k.op == Op::SndStop) {
      record.replay = 0;
      // SndStop has its fade word in argument 1 and the time in argument 2; SndPlay has them in 4
      // and 5.
      if (IsFade(Arg(1))) {
        channel->FadeOut(static_cast<u32>(Value(2)));
      } else {
        channel->Stop();
      }
      return k.result;
    }
    // Channels from 5 up are voices, and channel 5 uses voiceNames[0]. SoundChannelOf must not
    // give a channel beyond the end of that array.
    bool voice = ch >= 5;
    if (voice) {
      if (MessageWindow* w = Current()) Copy(w->voiceNames[ch - 5], file);
      // Checked after the voice name is stored, so a skipped line still has its voice in the
      // window, and before the sound record is touched.
      if (g.m_pHost && g.m_pHost->IsSkipping()) return kLineError;
    }
    bool loop = sjis::EqualNoCase(Arg(2), "loop");
    record.loop = loop ? 1 : 0;
    // Channels 0 and 1 and the voices are marked for replay; for channels 2 to 4 the flag stays as
    // it was.
    if (ch <= 1 || voice) record.replay = 1;
    if (sjis::EqualNoCase(file, "BUF")) {
      // Returns before the name is copied, so the record keeps the file name from SndLoad and not
      // the word "BUF".
      channel->PlayLoaded(loop);
      return k.result;
    }
    Copy(record.name, file);
    if (channel->IsPlaying()) channel->Stop();
    if (IsFade(Arg(4))) {
      channel->PlayFadeIn(file, loop, static_cast<u32>(Value(5)));
    } else {
      channel->Play(file, loop);
    }
    return k.result;
  }

  static bool IsFade(std::string_view a) {
    return sjis::EqualNoCase(a, "FADE") || sjis::EqualNoCase(a, "FADES");
  }

  CGameData& g;
  GameState& s;
};

int CGameData::AddText(MessageWindow& window, int first, const WindowStyle& style,
                       std::string_view text, const TextRect& rect) {
  return AddWindowText(window, first, style, text, rect, m_IconTable, m_SaveData.GetSystemData(),
                       m_PageResume);
}

// Stores the script name and position for a later Return. The last slot is never filled: a size of
// 8 would allow 7 points, so the depth stays inside the range that Return accepts.
int CGameData::PushReturnPoint(GameState& state) {
  ScriptCallStack& stack = state.callStack;
  // A depth outside the stack (a damaged record) is refused like a full stack.
  if (stack.depth < 0 || stack.depth + 1 >= kCallStackSize) {
    MessageBox(nullptr, "JumpRのスタック数がオーバーしました。", "ERROR", MB_OK);
    return 0;
  }
  sjis::CopyField(stack.scripts[stack.depth], sizeof(stack.scripts[0]),
                  sjis::FieldText(state.scriptName, sizeof(state.scriptName)));
  stack.positions[stack.depth] = state.position;
  ++stack.depth;
  return 1;
}

void CGameData::ClearCommandLine() {
  // Wipes just the bytes in use, so each write to the command or an argument must also set its
  // length, or old bytes remain behind a shorter text.
  std::memset(m_szCommand, 0, m_CommandLen);
  m_CommandLen = 0;
  for (int i = 0; i < m_nArgCount; ++i) {
    std::memset(m_szArgs[i], 0, m_ArgLen[i]);
    m_ArgLen[i] = 0;
  }
  m_nArgCount = 0;
}

// Runs one entry. Tags and speaker parts go through ParseLine, "#" ends the script, and other text
// is appended to the current window.
LineResult CGameData::NextLine(GameState& state) {
  ClearCommandLine();
  std::string_view entry;
  i32 line = 0;
  bool found = m_ScriptIndex.GetEntry(state.position, &entry, &line) == 1;
  // Stepped before the entry is run, so that a jump can overwrite the position and a stored return
  // point names the following entry.
  ++state.position;
  // Reading past the last entry ends the script instead of giving empty text for ever.
  if (!found) {
    if (m_pHost) m_pHost->SetEndOfScript();
    return kLineEnd;
  }
  char buffer[kLineBuffer];
  std::size_t n = sjis::CopyField(buffer, sizeof(buffer), entry);
  std::string_view text(buffer, n);
  // An empty entry gives 0 here, matches no mark and takes the text path with nothing to show.
  const u8 first = n ? static_cast<u8>(buffer[0]) : 0;
  bool speaker = n >= 2 && first == kOpenName[0] && static_cast<u8>(buffer[1]) == kOpenName[1];
  if (speaker || (!sjis::IsLead(first) && first == '<')) {
    LineResult r = ParseLine(state, buffer, static_cast<int>(n));
    // The same speaker line has two codes, one from ParseLine and one from here, so a caller can
    // tell which route it took.
    return r == kLineSpeakerParsed ? kLineSpeaker : r;
  }
  if (first == '#') {
    if (m_pHost) m_pHost->SetEndOfScript();
    return kLineEnd;
  }
  if (state.currentWindow >= 0 && state.currentWindow < kWindowCount) {
    MessageWindow& w = state.windows[state.currentWindow];
    AddText(w, w.cellCount, state.styles[state.currentWindow], text, kScreenTextRect);
  }
  // The command line is still empty at this point, which tells message text from a command with
  // the same result.
  return kLineExec;
}

LineResult CGameData::ParseLine(GameState& state, const char* line, int length) {
  ClearCommandLine();
  std::string_view text(line, length > 0 ? static_cast<std::size_t>(length) : 0);
  if (text.size() >= 2 && static_cast<u8>(text[0]) == kOpenName[0] &&
      static_cast<u8>(text[1]) == kOpenName[1]) {
    return ParseSpeaker(state, text);
  }
  LineResult parsed = ParseCommand(text);
  // Only a fully cut line is run; a broken one gives its error before the keyword is looked up.
  if (parsed != kLineExec) return parsed;
  const Keyword* keyword = FindKeyword({m_szCommand, m_CommandLen});
  // The command name and arguments stay filled in for an unknown keyword.
  if (!keyword) return kLineNothing;
  return Interpreter(*this, state).Run(*keyword);
}

LineResult CGameData::ParseSpeaker(GameState& state, std::string_view line) {
  // Skips the two-byte opening bracket. lastChar follows the start of the last whole character,
  // which the dot test below needs.
  std::size_t start = 2, end = start, lastChar = start;
  while (end < line.size()) {
    std::size_t n = sjis::CharLen(line, end);
    if (n == 2 && static_cast<u8>(line[end]) == kCloseName[0] &&
        static_cast<u8>(line[end + 1]) == kCloseName[1]) {
      break;
    }
    lastChar = end;
    end += n;
  }
  std::string_view name = line.substr(start, end - start);
  m_CommandLen =
      static_cast<u16>(sjis::CopyField(m_szCommand, sizeof(m_szCommand), kSpeakerCommand));
  // Compared by character: the dot's bytes may also end a two-byte character and a letter.
  bool dotted = name.starts_with(kDot) && line.substr(lastChar, end - lastChar) == kDot;
  // A name that begins and ends with the dot, a single dot included, is replaced by three dots in
  // the argument and the window.
  m_ArgLen[0] =
      static_cast<u16>(sjis::CopyField(m_szArgs[0], sizeof(m_szArgs[0]), dotted ? kDots : name));
  m_nArgCount = 1;
  if (state.currentWindow < 0 || state.currentWindow >= kWindowCount) return kLineSpeakerParsed;
  MessageWindow& w = state.windows[state.currentWindow];
  sjis::CopyField(w.speakerName, sizeof(w.speakerName), {m_szArgs[0], m_ArgLen[0]});
  w.speakerIndex = -1;
  const SystemData& system = m_SaveData.GetSystemData();
  // Looks up the name as written, not the three dots. An empty name is left out because it would
  // match a cleared table row; without a match the index stays -1.
  for (int i = 0; i < kSpeakerCount && !name.empty(); ++i) {
    if (sjis::FieldText(system.SpeakerNames[i], sizeof(system.SpeakerNames[i])) == name) {
      w.speakerIndex = i;
      break;
    }
  }
  return kLineSpeakerParsed;
}

// Cuts "<Name a,b,...>" into the command name and arguments. kLineExec when complete, kLineError
// when the line ends before the name or an argument is complete.
LineResult CGameData::ParseCommand(std::string_view line) {
  // Starts behind the "<".
  std::size_t p = 1;
  std::size_t nameStart = p;
  while (p < line.size() && !IsBlank(line[p]) && line[p] != '>') p += sjis::CharLen(line, p);
  if (p >= line.size()) return kLineError;
  std::string_view name = line.substr(nameStart, p - nameStart);
  m_CommandLen = static_cast<u16>(sjis::CopyField(m_szCommand, sizeof(m_szCommand), name));
  if (line[p] == '>') return kLineExec;
  ++p;  // the blank
  char arg[kCommandFieldSize];
  for (;;) {
    if (p >= line.size()) return kLineError;
    // Only a "(" at the very start of an argument groups it. In "<If lbl,(a>=1)>" the second
    // argument becomes "a>=1": the inner ">" is kept, the ")" is dropped and the last ">" closes
    // the line.
    bool parens = line[p] == '(';
    if (parens) ++p;
    bool started = parens;
    std::size_t len = 0;
    bool more = false, closed = false;
    while (p < line.size()) {
      std::size_t n = sjis::CharLen(line, p);
      char c = line[p];
      // A comma ends the argument even inside parentheses.
      if (n == 1 && c == ',') {
        more = true;
      } else if (n == 1 && c == '>' && !parens) {
        closed = true;
      } else if (n == 1 && c == ')' && started) {
        parens = false;
      } else if (!(n == 1 && IsBlank(c)) && len + n < sizeof(arg)) {
        // Blanks are dropped, so "a b" becomes "ab". A character that no longer fits is left out
        // whole, so a two-byte character is not split.
        std::memcpy(arg + len, line.data() + p, n);
        len += n;
      }
      p += n;
      if (more || closed) break;
    }
    if (!more && !closed) return kLineError;
    // Arguments beyond kCommandArgs are still scanned, to find the closing ">", but are not
    // stored.
    if (m_nArgCount < kCommandArgs) {
      int i = m_nArgCount++;
      m_ArgLen[i] = static_cast<u16>(len);
      // The copy adds no terminator; the rest of the field relies on ClearCommandLine having
      // zeroed what was used before.
      std::memcpy(m_szArgs[i], arg, len);
    }
    if (closed) return kLineExec;
  }
}
