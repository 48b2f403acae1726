// The script line reader and interpreter, one family of commands at a time.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "tests/adv/game_data_probe.h"
#include "tests/adv/interpreter_fixture.h"

namespace {

using advtest::File;
using advtest::InterpreterFixture;
using Strings = std::vector<std::string>;

// Brackets keep a > from ending the line, as in (x>3), and are dropped from the argument. A comma
// still splits inside them and closes the group, so in (a,b>c) the > after b ends the line and c
// is lost. A closing bracket with no open group stays as text, which gives "c)". A space after the
// name opens the argument list even when nothing follows: <KW > has one empty argument, <KW> has
// none.
TEST(ParseLine, CommandSyntax) {
  struct Case {
    std::string line;
    LineResult result;
    std::string name;
    Strings args;
  } cases[] = {
      {"<KW>", kLineKeyWait, "KW", {}},
      {"<KW >", kLineKeyWait, "KW", {""}},
      {"<BgSet  a , b >", kLineLayer, "BgSet", {"a", "b"}},
      {"<bgset a>", kLineLayer, "bgset", {"a"}},
      {"<Foo a,,b>", kLineNothing, "Foo", {"a", "", "b"}},
      {"<Foo (x>3),y>", kLineNothing, "Foo", {"x>3", "y"}},
      {"<Foo (a)b,c)>", kLineNothing, "Foo", {"ab", "c)"}},
      {"<Foo (a,b>c)>", kLineNothing, "Foo", {"a", "b"}},
      {"<Foo (a)>b>", kLineNothing, "Foo", {"a"}},
      {"<Foo 名前,ソ>", kLineNothing, "Foo", {"名前", "ソ"}},
      {"<Foo a", kLineError, "Foo", {"a"}},
      {"<Foo a,", kLineError, "Foo", {"a"}},
      {"<Foo", kLineError, "", {}},
      {"<", kLineError, "", {}},
  };
  for (const Case& c : cases) {
    // A new fixture for each row, so that arguments left by one line cannot satisfy the next.
    InterpreterFixture f;
    EXPECT_EQ(f.Parse(c.line), c.result) << c.line;
    EXPECT_EQ(std::string(CGameDataProbe(*f.data).Command()), c.name) << c.line;
    // An unclosed line is an error, yet its name is still set once a space has ended it: "Foo" for
    // "<Foo a", nothing for "<Foo". The args given in the error rows are not compared.
    if (c.result != kLineError) {
      EXPECT_EQ(f.Args(), c.args) << c.line;
    }
  }
}

// The line holds 45 numbers and "end", 46 arguments in all. The first 40 are kept, the last being
// "39", and the surplus is dropped without turning the line into an error.
TEST(ParseLine, LimitsOfTheCommandLine) {
  InterpreterFixture f;
  std::string many = "<Foo ";
  for (int i = 0; i < 45; ++i) many += std::to_string(i) + ",";
  many += "end>";
  EXPECT_EQ(f.Parse(many), kLineNothing);
  ASSERT_EQ(CGameDataProbe(*f.data).ArgCount(), 40);
  EXPECT_STREQ(f.data->GetArg(39), "39");
  // An argument longer than its field is cut on a character boundary.
  std::string wide;
  // 150 characters of two bytes make 300 bytes; 129 whole characters, 258 bytes, remain.
  for (int i = 0; i < 150; ++i) wide += "あ";
  f.Parse("<Foo " + wide + ">");
  EXPECT_EQ(std::strlen(f.data->GetArg(0)), 258u);
  // The next line clears what the previous one wrote.
  f.Parse("<Foo>");
  EXPECT_EQ(CGameDataProbe(*f.data).ArgCount(), 0);
  // Slots 0 and 39 both held text earlier in this test, so an empty result shows that the slots
  // themselves are cleared and not just the count.
  char out[260];
  f.data->GetCommandArg(out, 0);
  EXPECT_STREQ(out, "");
  f.data->GetCommandArg(out, 39);
  EXPECT_STREQ(out, "");
}

// Commands and their ON/OFF words match in any letter case, but folding must step over two-byte
// characters as units. Folding byte by byte would turn 0x4D into 0x6D inside ギ and make two
// different names equal.
TEST(ParseLine, KeywordsFoldOnlySingleByteLetters) {
  InterpreterFixture f;
  EXPECT_EQ(f.Parse("<WINFRAME ON>"), kLineWindowRedraw);
  EXPECT_EQ(f.Parse("</winfontcolor>"), kLineExec);
  // ギ (0x83 0x4D) and ノ (0x83 0x6D) differ only by the case of their second byte.
  EXPECT_NE(sjis::Lower("ギベル"), sjis::Lower("ノベル"));
  EXPECT_EQ(f.Parse("<ギベル>"), kLineNothing);
  // Full-width letters are not folded to ASCII, so this names no sound channel and the line fails.
  EXPECT_EQ(f.Parse("<SndPlay ＢＧＭ01,a>"), kLineError);
}

// Results are brought into the variable's own limits after the operation: y starts at 5, so <Sub
// y,10> gives -5 and stores 0, and <Mul y,30> gives 150 and stores 100. Division rounds toward
// zero, so -7 by 2 gives -3 with remainder -1. Dividing by zero stores 0 instead of keeping the
// old value. An unknown variable reads as -1, and assigning to it still answers kLineExec.
TEST(Variables, ArithmeticAndClamping) {
  struct Case {
    std::vector<std::string> lines;
    const char* var;
    i32 value;
  } cases[] = {
      {{"<Mov x,42>"}, "x", 42},
      {{"<Mov x,5000>"}, "x", 1000},
      {{"<Mov x,-5000>"}, "x", -1000},
      {{"<Mov x,y>"}, "x", 5},
      {{"<Add y,10>"}, "y", 15},
      {{"<Sub y,10>"}, "y", 0},
      {{"<Mul y,30>"}, "y", 100},
      {{"<Mov x,-7>", "<Div x,2>"}, "x", -3},
      {{"<Mov x,-7>", "<Mod x,2>"}, "x", -1},
      {{"<Mov x,7>", "<Div x,0>"}, "x", 0},
      {{"<Mov x,7>", "<Mod x,0>"}, "x", 0},
      {{"<Inc y>"}, "y", 6},
      {{"<Dec y>"}, "y", 4},
      {{"<Rnd x,5,5>"}, "x", 5},
      {{"<Mov nosuch,3>"}, "nosuch", -1},
      // Wrapping without undefined behaviour.
      {{"<Mov big,-2147483648>", "<Div big,-1>"}, "big", INT32_MIN},
      {{"<Mov big,-2147483648>", "<Mod big,-1>"}, "big", 0},
      {{"<Mov big,2147483647>", "<Inc big>"}, "big", INT32_MIN},
      {{"<Mov big,65536>", "<Mul big,65536>"}, "big", 0},
      {{"<Mov big,-2147483648>", "<Sub big,1>"}, "big", INT32_MAX},
  };
  for (const Case& c : cases) {
    // Each row starts again from x = 0, y = 5 and big = 0.
    InterpreterFixture f;
    for (const std::string& line : c.lines) EXPECT_EQ(f.Parse(line), kLineExec) << line;
    EXPECT_EQ(f.Var(c.var), c.value) << c.lines.back();
  }
}

// The upper bound is left out, so 1,3 yields 1 or 2, and swapped bounds cover the same values. A
// draw spans at most 32768 values: with bounds four thousand million apart, the results stay
// within the first 32768 above the lower one.
TEST(Variables, RndRanges) {
  InterpreterFixture f;
  plat::Srand(7);
  for (int i = 0; i < 200; ++i) {
    f.Parse("<Rnd x,1,3>");
    EXPECT_TRUE(f.Var("x") == 1 || f.Var("x") == 2);
    f.Parse("<Rnd x,3,1>");
    EXPECT_TRUE(f.Var("x") == 1 || f.Var("x") == 2);
    f.Parse("<Rnd big,-2000000000,2000000000>");
    EXPECT_GE(f.Var("big"), -2000000000);
    EXPECT_LT(f.Var("big"), -2000000000 + 32768);
  }
  // a > b draws one number and drops it first.
  plat::Srand(99);
  f.Parse("<Rnd x,0,10>");
  i32 first = f.Var("x");
  // The same seed again, so that both orders of bounds start from the same point of the sequence.
  // <Rnd x,0,10> uses the first number, <Rnd x,10,0> the second; a change in the count of draws
  // would shift all later random results.
  plat::Srand(99);
  plat::RandomGenerator gen(99);
  gen.Next();
  int second = gen.Next();
  f.Parse("<Rnd x,10,0>");
  EXPECT_EQ(f.Var("x"), second % 10);
  EXPECT_EQ(first, plat::RandomGenerator(99).Next() % 10);
}

// Conditions follow the label as separate arguments, with the joiners as arguments of their own. A
// bare > would end the line, so that comparison needs brackets: <If L,x> passes just "x", which
// has no operator and does not hold. With x=5 and y=0, the row x=1,&,y=2,|,x=5 comes out as (false
// and false) or true, and jumps. An If without a condition does not jump.
TEST(Conditions, OperatorsGroupsAndJoiners) {
  struct Case {
    std::string line;
    i32 x, y;
    bool jumps;
  } cases[] = {
      {"<If L,x=1>", 1, 0, true},
      {"<If L,x==1>", 1, 0, true},
      {"<If L,(x=>1)>", 1, 0, true},
      {"<If L,(x<>1)>", 1, 0, false},
      {"<If L,(x<>1)>", 2, 0, false},
      {"<If L,x!=1>", 2, 0, true},
      {"<If L,x<=1>", 1, 0, true},
      {"<If L,(x>=2)>", 1, 0, false},
      {"<If L,(x>3)>", 4, 0, true},
      {"<If L,(x>3)>", 3, 0, false},
      {"<If L,x<y>", 1, 2, true},
      {"<If L,x=1,|,y=2>", 0, 2, true},
      {"<If L,x=1,|,y=2>", 1, 0, true},
      {"<If L,x=1,|,y=2>", 0, 0, false},
      {"<If L,x=1,&,y=2>", 1, 0, false},
      {"<If L,x=1,and,y=2>", 1, 2, true},
      {"<If L,x=1,&,y=2,|,x=5>", 5, 0, true},
      {"<If L,x=0,|,y=0,&,x=9>", 1, 0, false},
      {"<If L,x>", 1, 0, false},
      {"<If L>", 0, 0, false},
      {"<If nosuch,x=0>", 0, 0, false},
  };
  for (const Case& c : cases) {
    // Label lines take no entry of their own: <A> is 0, <B> is 1 and <C> is 2, so L stands for 2.
    // Starting at 1 tells a jump from staying put.
    InterpreterFixture f(std::vector<File>{{"main.txt", "<A>\r\n<B>\r\n[L]\r\n<C>\r\n"}});
    f.data->GetVariables().Set("x", c.x);
    f.data->GetVariables().Set("y", c.y);
    f.State().position = 1;
    LineResult r = f.Parse(c.line);
    bool labelExists = c.line.find("nosuch") == std::string::npos;
    // For the missing label either answer is accepted; what counts there is the next check, that
    // the position does not move.
    EXPECT_EQ(r, c.jumps || (!labelExists && r == kLineJumped) ? kLineJumped : kLineNothing)
        << c.line << " x=" << c.x << " y=" << c.y;
    EXPECT_EQ(f.State().position, c.jumps && labelExists ? 2 : 1) << c.line;
  }
}

// Jump and JumpR take the label first and the script second, Ifs the script first. In sub.txt the
// label S stands for entry 1, in main.txt L stands for entry 2. A label that is not found still
// answers kLineJumped and leaves the position alone, while a Jump to a script that cannot be
// loaded answers kLineError and keeps the running script.
TEST(Jumps, AcrossScriptsAndTheReturnStack) {
  InterpreterFixture f(std::vector<File>{{"main.txt", "<A>\r\n<B>\r\n[L]\r\n<C>\r\n"},
                                         {"sub.txt", "<D>\r\n[S]\r\n<E>\r\n<F>\r\n"}});
  GameState& s = f.State();
  s.position = 2;
  EXPECT_EQ(f.Parse("<Ifs sub.txt,S,x=0>"), kLineJumped);
  EXPECT_STREQ(s.scriptName, "sub.txt");
  EXPECT_EQ(s.position, 1);
  // A failed load of Ifs still answers 16; the label is then looked up in the running script.
  EXPECT_EQ(f.Parse("<Ifs missing.txt,S,x=0>"), kLineJumped);
  EXPECT_STREQ(s.scriptName, "sub.txt");
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(f.Parse("<Jump L,main.txt>"), kLineJumped);
  EXPECT_STREQ(s.scriptName, "main.txt");
  EXPECT_EQ(s.position, 2);
  EXPECT_EQ(f.Parse("<Jump nowhere>"), kLineJumped);
  EXPECT_EQ(s.position, 2);
  EXPECT_EQ(f.Parse("<Jump S,missing.txt>"), kLineError);
  EXPECT_STREQ(s.scriptName, "main.txt");

  // JumpR pushes the position after its line; Return comes back there.
  s.position = 1;
  EXPECT_EQ(f.Parse("<JumpR S,sub.txt>"), kLineJumped);
  EXPECT_EQ(s.callStack.depth, 1);
  EXPECT_STREQ(s.callStack.scripts[0], "main.txt");
  EXPECT_EQ(s.callStack.positions[0], 1);
  EXPECT_STREQ(s.scriptName, "sub.txt");
  EXPECT_EQ(f.Parse("<Return>"), kLineJumped);
  EXPECT_STREQ(s.scriptName, "main.txt");
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(s.callStack.depth, 0);

  // Return on an empty stack becomes TitleReturn.
  EXPECT_EQ(f.Parse("<Return a>"), kLineWindowRedraw);
  EXPECT_STREQ(CGameDataProbe(*f.data).Command(), "TitleReturn");
  // The arguments of the Return line are carried over to the command that replaces it.
  EXPECT_EQ(f.Args(), Strings{"a"});

  // A failed load keeps the pushed point; a failed Return keeps the lowered depth.
  EXPECT_EQ(f.Parse("<JumpR S,missing.txt>"), kLineError);
  EXPECT_EQ(s.callStack.depth, 1);
  // The stored name is spoiled by hand so that Return finds a valid depth but cannot load the
  // script.
  std::strcpy(s.callStack.scripts[0], "gone.txt");
  EXPECT_EQ(f.Parse("<Return>"), kLineError);
  EXPECT_EQ(s.callStack.depth, 0);

  EXPECT_EQ(f.Parse("<JumpR L>"), kLineJumped);
  EXPECT_EQ(f.Parse("<JumpClear>"), kLineExec);
  EXPECT_EQ(s.callStack.depth, 0);
  // JumpClear empties the stored names as well as the depth.
  EXPECT_EQ(s.callStack.scripts[0][0], 0);
}

// The stack takes 99 return points without a message. The next JumpR fails, shows one box and
// leaves the depth at 99.
TEST(Jumps, NinetyNineReturnPoints) {
  InterpreterFixture f(std::vector<File>{{"main.txt", "[L]\r\n<A>\r\n"}});
  GameState& s = f.State();
  for (int i = 0; i < 99; ++i) ASSERT_EQ(f.Parse("<JumpR L>"), kLineJumped) << i;
  EXPECT_TRUE(f.Boxes().empty());
  EXPECT_EQ(f.Parse("<JumpR L>"), kLineError);
  EXPECT_EQ(s.callStack.depth, 99);
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.Boxes()[0], "JumpRのスタック数がオーバーしました。");
  // A damaged depth writes nothing outside the stack.
  s.callStack.depth = -3;
  EXPECT_EQ(f.Parse("<JumpR L>"), kLineError);
  EXPECT_EQ(f.Parse("<Return>"), kLineError);
  s.callStack.depth = 5000;
  EXPECT_EQ(f.Parse("<Return>"), kLineError);
}

// The number of arguments selects the form of SltAdd: two are index and text, and noLabel is set;
// three are index, label and text. SltAddR also takes a script and sets rFlag. SltDel clears one
// record, or all of them for ALL, and an empty text marks a cleared record.
TEST(Choices, RecordsAndIndexes) {
  InterpreterFixture f;
  GameState& s = f.State();
  EXPECT_EQ(f.Parse("<SltAdd 0,はい>"), kLineExec);
  EXPECT_EQ(f.Parse("<SltAdd 1,L,いいえ>"), kLineExec);
  EXPECT_EQ(f.Parse("<SltAddR 2,L,s.txt,たぶん>"), kLineExec);
  EXPECT_STREQ(s.choices[0].text, "はい");
  EXPECT_EQ(s.choices[0].noLabel, 1u);
  EXPECT_STREQ(s.choices[1].label, "L");
  EXPECT_STREQ(s.choices[1].text, "いいえ");
  EXPECT_EQ(s.choices[1].noLabel, 0u);
  EXPECT_EQ(s.choices[2].index, 2);
  EXPECT_STREQ(s.choices[2].script, "s.txt");
  EXPECT_EQ(s.choices[2].rFlag, 1u);
  EXPECT_EQ(f.Parse("<SltRun>"), kLineSelect);
  EXPECT_EQ(s.selectionPending, 1);
  f.Parse("<SltDel 1>");
  EXPECT_EQ(s.choices[1].text[0], 0);
  EXPECT_STREQ(s.choices[0].text, "はい");
  f.Parse("<SltDel ALL>");
  EXPECT_EQ(s.choices[0].text[0], 0);
  EXPECT_EQ(s.choices[2].text[0], 0);

  // Out-of-range indexes are ignored; long texts are cut on a character.
  GameState before = s;
  for (const char* line : {"<SltAdd 5,x>", "<SltAdd -1,x>", "<SltDel 9>", "<SltMaskAdd 16,L,1,2,3>",
                           "<SltMaskDel -1>"}) {
    f.Parse(line);
  }
  EXPECT_EQ(std::memcmp(&before, &s, sizeof(s)), 0);
  std::string longText;
  // 200 bytes go in and 74 characters, 148 bytes, are kept.
  for (int i = 0; i < 100; ++i) longText += "あ";
  f.Parse("<SltAdd 4," + longText + ">");
  EXPECT_EQ(std::strlen(s.choices[4].text), 148u);

  // Colour values keep their low byte: 258 becomes 2 and -1 becomes 255.
  EXPECT_EQ(f.Parse("<SltMaskAdd 15,M,255,258,-1>"), kLineExec);
  EXPECT_EQ(s.maskAreas[15].kind, 1);
  EXPECT_EQ(s.maskAreas[15].index, 15);
  EXPECT_STREQ(s.maskAreas[15].label, "M");
  EXPECT_EQ(MaskColor(s.maskAreas[15])[0], 255);
  EXPECT_EQ(MaskColor(s.maskAreas[15])[1], 2);
  EXPECT_EQ(MaskColor(s.maskAreas[15])[2], 255);
  EXPECT_EQ(f.Parse("<SltMaskSet mask.bmp>"), kLineExec);
  EXPECT_STREQ(s.maskPicture, "mask.bmp");
  EXPECT_EQ(f.Parse("<SltMaskRun>"), kLineMaskSelect);
  f.Parse("<SltMaskDel all>");
  for (const ChoiceRecord& m : s.maskAreas) EXPECT_EQ(m.kind, 0);
}

// Style and setting commands act on the current window, which is why the early checks read entry 0
// and those after <WinCurrent 2> read entry 2. WinSetPry is the exception and gives one priority
// to each window by position. Numbers stored in a byte wrap: 300 becomes 44 and 258 becomes 2.
TEST(Windows, StylesSettingsAndText) {
  InterpreterFixture f;
  GameState& s = f.State();
  // The argument is a size step, not a measure: 2 gives cells of 24 by 24.
  EXPECT_EQ(f.Parse("<WinFontSize 2,2>"), kLineExec);
  EXPECT_EQ(s.styles[0].charWidth, 24);
  EXPECT_EQ(s.styles[0].charHeight, 24);
  f.Parse("<WinFontColor 10,20,300>");
  EXPECT_EQ(s.styles[0].color[2], 44);
  f.Parse("</WinFontColor>");
  EXPECT_EQ(s.styles[0].color[0], 255);
  EXPECT_EQ(f.Parse("<WinCurrent 2>"), kLineExec);
  EXPECT_EQ(s.currentWindow, 2);
  // Window 3 and window -1 do not exist; both lines are ignored and window 2 stays current.
  f.Parse("<WinCurrent 3>");
  f.Parse("<WinCurrent -1>");
  EXPECT_EQ(s.currentWindow, 2);
  EXPECT_EQ(f.Parse("<WinFrame on>"), kLineWindowRedraw);
  EXPECT_EQ(s.settings[2].frame, 1u);
  f.Parse("<WinFrame OFF>");
  EXPECT_EQ(s.settings[2].frame, 0u);
  // The name has 38 bytes and is cut to 15 whole characters, which loses the extension too.
  EXPECT_EQ(f.Parse("<WinImage あいうえおかきくけこさしすせそたち.bmp>"), kLineWindowImage);
  EXPECT_EQ(std::strlen(s.settings[2].picture), 30u);
  EXPECT_EQ(f.Parse("<WinSetPry 1,258,3>"), kLineWindowRedraw);
  EXPECT_EQ(s.settings[1].priority, 2);
  f.Parse("<WinDisplay ON>");
  EXPECT_EQ(s.display, 1u);
  f.Parse("<MessageSpeed ON,FAST>");
  EXPECT_EQ(s.messageSpeedOn, 1);
  EXPECT_EQ(s.messageSpeed, 1);
  // An unknown speed word keeps the old speed, and with OFF the speed word is not applied at all.
  f.Parse("<MessageSpeed ON,other>");
  EXPECT_EQ(s.messageSpeed, 1);
  f.Parse("<MessageSpeed OFF,NOWAIT>");
  EXPECT_EQ(s.messageSpeedOn, 0);
  EXPECT_EQ(s.messageSpeed, 1);
  f.Parse("<SceneSet 序章>");
  EXPECT_STREQ(s.sceneTitle, "序章");
  f.Parse("<WaitIcon ON>");
  f.Parse("<SysLock on>");
  EXPECT_EQ(s.waitIcon, 1u);
  EXPECT_EQ(s.sysLock, 1u);

  // The number fills cells 0 to 8, seven digits and two commas, so the line break is cell 9 and
  // has no width. WinNumber also accepts a variable, and y prints its value 5.
  f.Parse("<WinNumber 1234567,Full,Comma>");
  f.Parse("<CR>");
  f.Parse("<WinNumber y>");
  EXPECT_EQ(PageText(f.Window(2)), "１，２３４，５６７\n5");
  EXPECT_EQ(f.Window(2).cells[9].width, 0);
  // The page text must reach the backlog before the cells are emptied; clearing first would record
  // an empty page.
  EXPECT_EQ(f.Parse("<WinClear>"), kLineExec);
  EXPECT_EQ(f.host.m_Backlog, Strings{"１，２３４，５６７\n5"});
  EXPECT_EQ(f.Window(2).cellCount, 0);
  EXPECT_EQ(f.Window(2).speakerIndex, -1);
}

// A missing argument overwrites the old value with an empty string; it does not mean "leave
// unchanged". The values set first make that difference visible. A ruby without its text is still
// counted and its base text is still written.
TEST(Windows, MissingArgumentsReadAsEmpty) {
  InterpreterFixture f;
  GameState& s = f.State();
  f.Parse("<SceneSet 序章>");
  f.Parse("<SltMaskSet mask.bmp>");
  f.Parse("<WinImage win.bmp>");
  EXPECT_EQ(f.Parse("<SceneSet>"), kLineExec);
  EXPECT_EQ(f.Parse("<SltMaskSet>"), kLineExec);
  EXPECT_EQ(f.Parse("<WinImage>"), kLineWindowImage);
  EXPECT_EQ(f.Parse("<WinRubi a>"), kLineExec);
  EXPECT_STREQ(s.sceneTitle, "");
  EXPECT_STREQ(s.maskPicture, "");
  EXPECT_STREQ(s.settings[0].picture, "");
  ASSERT_EQ(f.Window().rubyCount, 1);
  EXPECT_STREQ(f.Window().rubies[0].text, "");
  EXPECT_EQ(f.Window().rubies[0].baseLength, 1);
  EXPECT_EQ(PageText(f.Window()), "a");
}

// Each line writes two cells, 漢 and an icon. Past the sixteenth ruby the base text goes on being
// added, so 20 lines give 40 cells but 16 rubies. The two cells have a baseLength of 4 while a
// single "a" has 1, so that field does not count cells.
TEST(Windows, RubiesAreBounded) {
  InterpreterFixture f;
  for (int i = 0; i < 20; ++i) f.Parse("<WinRubi 漢{heart},かん>");
  MessageWindow& w = f.Window();
  EXPECT_EQ(w.rubyCount, 16);
  EXPECT_EQ(w.rubies[0].startCell, 0);
  EXPECT_EQ(w.rubies[0].baseLength, 4);
  EXPECT_STREQ(w.rubies[0].text, "かん");
  EXPECT_EQ(w.rubies[1].startCell, 2);
  EXPECT_EQ(w.cellCount, 40);
  EXPECT_EQ(w.cells[1].icon, 1);
  EXPECT_EQ(w.cells[1].iconRow, 255);
  w.rubyCount = 99;  // damaged: nothing more is written
  f.Parse("<WinRubi a,b>");
  EXPECT_EQ(w.rubyCount, 99);
}

// A line in 【】 is turned into the command 名前 with the name as its argument. The index is looked up
// with the full name, before the shown name is shortened: ・・・誰か・・・ finds row 1 but appears as ・・・.
// An unknown or empty name gives -1.
TEST(Speakers, NamesIndexesAndColours) {
  InterpreterFixture f(std::vector<File>{
      {"main.txt", "【ルメイ】\r\nこんにちは\r\n【・・・誰か・・・】\r\n【未知】\r\n"}});
  MessageWindow& w = f.Window();
  EXPECT_EQ(f.data->NextLine(f.State()), kLineSpeaker);
  EXPECT_STREQ(CGameDataProbe(*f.data).Command(), "名前");
  EXPECT_EQ(f.Args(), Strings{"ルメイ"});
  EXPECT_STREQ(w.speakerName, "ルメイ");
  EXPECT_EQ(w.speakerIndex, 0);
  EXPECT_EQ(f.data->NextLine(f.State()), kLineExec);
  // The text after the speaker line takes the colour of row 0 in name.csv, 255, 128, 0.
  EXPECT_EQ(w.cells[0].color[0], 255);
  EXPECT_EQ(w.cells[0].color[1], 128);
  EXPECT_EQ(w.cells[0].color[2], 0);
  EXPECT_EQ(f.data->NextLine(f.State()), kLineSpeaker);
  EXPECT_STREQ(w.speakerName, "・・・");
  EXPECT_EQ(w.speakerIndex, 1);
  EXPECT_EQ(f.data->NextLine(f.State()), kLineSpeaker);
  EXPECT_EQ(w.speakerIndex, -1);
  EXPECT_EQ(f.Parse("【】"), kLineSpeakerParsed);
  EXPECT_EQ(w.speakerIndex, -1);
  // The last character is "E" after "＝" (its second byte is the dot's first): no dots.
  f.Parse("【・＝E】");
  EXPECT_STREQ(w.speakerName, "・＝E");
  f.Parse("【・】");
  EXPECT_STREQ(w.speakerName, "・・・");
  // 18 characters, 36 bytes, are cut to 15 characters.
  f.Parse("【あいうえおかきくけこさしすせそたちつ】");
  EXPECT_EQ(std::strlen(w.speakerName), 30u);
}

// Key waits are numbered from 1 within a script, and other commands do not count: the first <KW>
// marks point 1, <A> marks nothing and the second <KW> marks point 2. Each mark is a pair of
// script index and point.
TEST(ReadFlags, KeyWaitsMarkTheirPoints) {
  InterpreterFixture f(std::vector<File>{{"main.txt", "<KW>\r\n<A>\r\n<KW>\r\n"}});
  // Filled after the fixture has loaded main.txt, so the key wait itself has to find the script
  // index, here 1.
  f.flags.m_Scripts = {"other.txt", "main.txt"};
  CSaveData& save = f.data->GetSaveData();
  EXPECT_EQ(f.data->NextLine(f.State()), kLineKeyWait);
  EXPECT_EQ(save.m_nCurrentScript, 1);
  EXPECT_EQ(save.m_nAlreadyRead, 0);
  EXPECT_EQ(save.m_nReadFlagPoint, 2);
  f.data->NextLine(f.State());
  f.data->NextLine(f.State());
  EXPECT_EQ((f.flags.m_Sets), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
  // Going back over a marked point reports it as read and does not mark it a second time.
  f.State().position = 0;
  f.data->NextLine(f.State());
  EXPECT_EQ(save.m_nAlreadyRead, 1);
  EXPECT_EQ(f.flags.m_Sets.size(), 2u);

  // An unknown script, or a point past the end mark, reads as unread and marks nothing.
  f.flags.m_Scripts.clear();
  f.State().position = 0;
  f.data->NextLine(f.State());
  EXPECT_EQ(save.m_nAlreadyRead, 0);
  EXPECT_EQ(f.flags.m_Sets.size(), 2u);
  InterpreterFixture g(std::vector<File>{{"main.txt", "#\r\n<KW>\r\n"}});
  g.flags.m_Scripts = {"main.txt"};
  // Entry 0 is the end mark, so the <KW> at entry 1 lies behind it.
  g.State().position = 1;
  g.data->NextLine(g.State());
  EXPECT_EQ(g.data->GetSaveData().m_nAlreadyRead, 0);
  EXPECT_TRUE(g.flags.m_Sets.empty());
}

// Channels run in one row: bgm01 and bgm02 are 0 and 1, sound effects start at 2 and voices at 5,
// so voice09 is 13. Numbers past a family's end, such as bgm03, are errors and must not spill into
// the next family. Empty arguments hold their place, and the fade time may be a variable: y gives
// 5.
TEST(Sound, ChannelsAndRecords) {
  struct Case {
    std::string line;
    LineResult result;
    int channel;
    Strings calls;
  } cases[] = {
      {"<SndPlay bgm01,a.ogg,loop>", kLineSound, 0, {"Play a.ogg loop"}},
      {"<SndPlay SE01,b.wav>", kLineSound, 2, {"Play b.wav"}},
      {"<SndPlay bgm02,c.ogg,loop,LEFT,FADE,500>", kLineSound, 1, {"PlayFadeIn c.ogg 500 loop"}},
      {"<SndPlay voice09,v.ogg,,,FADES,y>", kLineSound, 13, {"PlayFadeIn v.ogg 5"}},
      {"<SndLoad bgm01,d.ogg>", kLineExec, 0, {"Stop", "Load d.ogg"}},
      {"<SndStop bgm01>", kLineSound, 0, {"Stop"}},
      {"<SndStop se03,FADE,300>", kLineSound, 4, {"FadeOut 300"}},
      {"<SndPlay bgm03,a.ogg>", kLineError, -1, {}},
      {"<SndLoad voice10,a.ogg>", kLineError, -1, {}},
  };
  for (const Case& c : cases) {
    InterpreterFixture f;
    EXPECT_EQ(f.Parse(c.line), c.result) << c.line;
    for (int i = 0; i < kSoundChannels; ++i) {
      // All channels are compared, so a call that reaches the wrong one fails too; with channel -1
      // all of them must stay silent.
      EXPECT_EQ(f.channels[i].m_Calls, i == c.channel ? c.calls : Strings{}) << c.line << " " << i;
    }
  }
}

// The replay flag tells whether a channel's sound belongs to the running state. Playing music sets
// it and stopping clears it, while loading alone records the name.
TEST(Sound, RecordsBufferAndSkipping) {
  InterpreterFixture f;
  GameState& s = f.State();
  f.Parse("<SndLoad bgm01,d.ogg>");
  EXPECT_STREQ(s.sounds[0].name, "d.ogg");
  // BUF plays what SndLoad put in the channel and is not taken as a file name, so the recorded
  // name stays d.ogg.
  f.Parse("<SndPlay bgm01,BUF,loop>");
  EXPECT_EQ(f.channels[0].m_Calls.back(), "PlayLoaded loop");
  EXPECT_EQ(s.sounds[0].replay, 1u);
  EXPECT_EQ(s.sounds[0].loop, 1u);
  f.Parse("<SndPlay bgm01,e.ogg>");
  EXPECT_EQ(f.channels[0].m_Calls,
            (Strings{"Stop", "Load d.ogg", "PlayLoaded loop", "Stop", "Play e.ogg"}));
  f.Parse("<SndStop bgm01>");
  EXPECT_EQ(s.sounds[0].replay, 0u);
  f.Parse("<SndPlay se02,x.wav>");
  EXPECT_EQ(s.sounds[3].replay, 0u);  // sound effects keep their flag

  // While skipping, a voice line answers kLineError and the channel gets no call, but the window
  // still records the voice name.
  f.host.m_bSkipping = true;
  EXPECT_EQ(f.Parse("<SndPlay voice01,a.ogg>"), kLineError);
  EXPECT_STREQ(f.Window().voiceNames[0], "a.ogg");
  EXPECT_TRUE(f.channels[5].m_Calls.empty());
  EXPECT_EQ(s.sounds[5].replay, 0u);
  f.host.m_bSkipping = false;
  EXPECT_EQ(f.Parse("<SndPlay voice01,b.ogg>"), kLineSound);
  EXPECT_EQ(s.sounds[5].replay, 1u);
  EXPECT_STREQ(s.sounds[5].name, "b.ogg");
}

// The clock is replaced before the fixture is built, so its setup runs on virtual time too. The
// result, 1250 - 1000 = 250, lies within the limit of 1000 that x has; a longer span would be
// clamped.
TEST(Timing, SyncStartAndEnd) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  InterpreterFixture f;
  clock.Set(1000);
  f.Parse("<SyncStart>");
  EXPECT_EQ(f.State().syncTime, 1000u);
  clock.Advance(250);
  f.Parse("<SyncEnd x>");
  EXPECT_EQ(f.Var("x"), 250);
}

// Text and a command on one source line become two entries, so the script has text at 0, <KW> at
// 1, # at 2 and an empty entry at 3. Reading # moves on to 3 and tells the host that the script
// has ended.
TEST(NextLine, ClassifiesAndEnds) {
  InterpreterFixture f(std::vector<File>{{"main.txt", "テキスト<KW>\r\n#\r\n"}});
  GameState& s = f.State();
  EXPECT_EQ(f.data->NextLine(s), kLineExec);
  EXPECT_EQ(PageText(f.Window()), "テキスト");
  EXPECT_EQ(f.data->NextLine(s), kLineKeyWait);
  EXPECT_FALSE(f.host.m_bEnded);
  EXPECT_EQ(f.data->NextLine(s), kLineEnd);
  EXPECT_TRUE(f.host.m_bEnded);
  EXPECT_EQ(s.position, 3);
  // Past the last entry the script ends, it does not give empty text for ever.
  f.host.m_bEnded = false;
  EXPECT_EQ(f.data->NextLine(s), kLineExec);  // the empty entry behind the last line
  EXPECT_EQ(f.data->NextLine(s), kLineEnd);
  EXPECT_TRUE(f.host.m_bEnded);
}

}  // namespace
