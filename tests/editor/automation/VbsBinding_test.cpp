// VBScript on the script host: the corpus of the JavaScript tests in
// VBScript (copy-back and the image stack run in Script_test's tables), the binding of the members, message boxes, objects and encoded
// script files.
#include <gtest/gtest.h>

#include <string>

#include "editor/automation/Script.h"
#include "editor/automation/vbscript/EncodedScript.h"
#include "tests/editor/automation/ScriptFixture.h"

using scripttest::Host;
using scripttest::Lines;
using scripttest::ScriptPath;
using scripttest::TopUndo;
using scripttest::WriteJpeg;

namespace {

// Each script runs with "p" as its parameter and has to fail, leaving "p" in place. The message,
// the source and the numbers stand on three lines, and ErrorLine() must agree with the last of
// them. For the compile error the low half of the Scode is the error number in hexadecimal: 1006
// is 0x03ee.
TEST(VbsCorpus, ErrorsGiveThreeLinesWithTheCallsLine) {
  const struct {
    const char* script;
    const char* first;
    const char* src;
    int line;
    const char* tail;
  } cases[] = {
      {"syntax_error.vbs", "Expected ')'", "Src: Microsoft VBScript compilation error", 3, "Line:3 Error:1006 Scode:800a03ee"},
      // Under On Error Resume Next: the member's failure still stops the script.
      {"missing_file.vbs", "KX_LoadImage: out of range", "Src: Kalvero", 2, "Line:2 Error:2003 Scode:0"},
      {"error_break.vbs", "width 0", "Src: Kalvero", 3, "Line:3 Error:2003 Scode:0"},
      {"pop_empty.vbs", "KX_PopImage: out of range", "Src: Kalvero", 1, "Line:1 Error:2003 Scode:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Host h;
    EXPECT_FALSE(h.RunFile(c.script, "p"));
    EXPECT_EQ(h.script.ErrorLine(), c.line);
    const auto lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], c.src);
    EXPECT_EQ(lines[2], c.tail);
    EXPECT_EQ(h.script.m_Param, "p");
  }
}

// The caller gets the child's path as its parameter. "child saw 64" is the width of the image made
// here, so the child works on the caller's document, and what it sets comes back through m_Param.
TEST(VbsCorpus, NestedScriptsAcrossLanguagesPassTheParameterBothWays) {
  const struct {
    const char* caller;
    const char* child;
  } cases[] = {
      {"nested_caller.vbs", "nested_child.js"},
      {"nested_caller.js", "nested_child.vbs"},
      {"nested_caller.vbs", "nested_child.vbs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caller) + " " + c.child);
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
    ASSERT_TRUE(h.RunFile(c.caller, ScriptPath(c.child))) << h.script.ErrorText();
    // The child's BOOL result reads 1 in both languages.
    EXPECT_EQ(h.script.m_Param, "from caller|child saw 64|1");
  }
  // A child that does not compile fails by itself: the caller runs to its end and reads 0 from the
  // call, while the child's three error lines go to the prompter as one message.
  Host bad;
  ASSERT_TRUE(bad.RunFile("nested_goes_on.vbs", ScriptPath("nested_bad.vbs"))) << bad.script.ErrorText();
  EXPECT_EQ(bad.script.m_Param, "caller went on|0");
  ASSERT_EQ(bad.prompter.asked.size(), 1u);
  const auto lines = Lines(bad.prompter.asked[0].text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Src: Microsoft VBScript compilation error");
  EXPECT_EQ(lines[2].rfind("Line:2 ", 0), 0u) << lines[2];
}

// Members are read without parentheses, assigned to, reached through the Kalvero object and
// written in another letter case. Numbers with a fraction are rounded half to even: 2.5 arrives as
// 2 and "3.5" as 4, which joined give "24", and "7.5" arrives as 8.
TEST(VbsBinding, MembersByStatementCallPropertyAndItem) {
  const std::string picture = WriteJpeg("vbs/a.jpg", 40, 30);
  // The sizes tell the sources apart: 40 and 30 come from the picture the script loads, 64 from
  // the image the host starts with. In the last row Len gives 5 for a text of 7 UTF-8 bytes, so it
  // counts characters. That literal is split before the e, which would otherwise be read as part
  // of the hex escape.
  const struct {
    const char* script;
    const char* param;  // m_Param afterwards
  } cases[] = {
      {"KX_LoadImage KX_GetParam\nKX_SetParam KX_GetImageWidth", "40"},
      {"Call KX_LoadImage(KX_GetParam())\nKX_SetParam KX_GetImageHeight()", "30"},
      {"x = KX_GetImageWidth\nKX_SetParam TypeName(x) & x", "Long64"},
      {"n = KX_GetImageCount\nKX_SetParam n & TypeName(n)", "3Long"},
      {"KX_GetImageCount = 5\nKX_SetParam KX_GetImageCount & Kalvero.KX_GetImageCount", "55"},
      {"kx_getimagecount = \"7.5\"\nKX_SetParam KX_GETIMAGECOUNT", "8"},
      {"KX_SetParam Kalvero.KX_GetImageName(2) & TypeName(Kalvero)", "/p/c.jpg" "Kalvero"},
      {"KX_SetDPI 2.5\na = KX_GetDPI\nKX_SetDPI \"3.5\"\nKX_SetParam a & KX_GetDPI", "24"},
      {"KX_SetParam TypeName(KX_PushImage) & KX_PushImage()", "Long1"},
      {"KX_SetParam KX_GetParam & \"|\" & Len(KX_GetParam)", "Gr\xC3\xBC\xC3\x9F" "e|5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
    h.selected = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    // The expected text picks the parameter: the row whose result begins with "Gr" is given that
    // word, the others the path of the picture to load.
    const std::string param = std::string(c.param).rfind("Gr", 0) == 0 ? "Gr\xC3\xBC\xC3\x9F" "e" : picture;
    ASSERT_TRUE(h.RunAs("VBScript", c.script, param)) << h.script.ErrorText();
    EXPECT_EQ(h.script.m_Param, c.param);
  }
  Host item;
  ASSERT_TRUE(item.doc.m_Image.Create(64, 48, 24));
  // The width afterwards is the picture's 40, not the 64 the host began with, and the change can
  // be undone under the scripts' own entry.
  ASSERT_TRUE(item.RunAs("VBScript", "KX_LoadImage KX_GetParam\nKalvero.KX_Reload", picture)) << item.script.ErrorText();
  EXPECT_EQ(item.doc.m_Image.Width(), 40);
  EXPECT_EQ(TopUndo(item.doc), "Scripts");
}

TEST(VbsBinding, ArgumentsThatDoNotFitStopWithTheLanguagesErrors) {
  const struct {
    const char* script;
    const char* first;  // first line of the error text
    int line;
  } cases[] = {
      {"x = 1\nKX_Gamma \"abc\"", "Type mismatch", 2},
      {"KX_SetPixel 1, 2, \"red\"", "Type mismatch", 1},
      {"KX_SetPixel 1, 2", "Wrong number of arguments or invalid property assignment", 1},
      {"KX_MessageBox \"a\", Null", "Invalid use of Null", 1},
      {"KX_SetDPI", "Wrong number of arguments or invalid property assignment", 1},
      {"KX_GetImageCount = \"many\"", "Type mismatch", 1},
      {"KX_Reload = 1", "Wrong number of arguments or invalid property assignment", 1},
      {"Kalvero.KX_NoSuchMember", "Object doesn't support this property or method", 1},
      {"On Error Resume Next\nKX_ErrorBreak \"stop here\"\nKX_SetParam \"went on\"", "stop here", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(8, 8, 24));
    EXPECT_FALSE(h.RunAs("VBScript", c.script, "p"));
    EXPECT_EQ(Lines(h.script.ErrorText())[0], c.first) << h.script.ErrorText();
    EXPECT_EQ(h.script.ErrorLine(), c.line);
    // In the last row a third line would set "went on", so an unchanged "p" shows that
    // KX_ErrorBreak stops the script even under On Error Resume Next.
    EXPECT_EQ(h.script.m_Param, "p");
  }
}

TEST(VbsBinding, ArgumentsThatFitAreConverted) {
  Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(8, 8, 24));
  // A text that reads as a number is one; &HFF is red as a colour.
  ASSERT_TRUE(h.RunAs("VBScript", "KX_SetPixel 1, 2, &HFF\nKX_Gamma \"1.5\"\nKX_SetParam CStr(KX_GetPixel(1, 2))", "p"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "255");
}

// Each call is put behind KX_SetParam, so what MsgBox returns ends up in m_Param as text: IDNO
// reads "7", and the row that compares with vbYes reads "True". The type asked for holds the
// buttons and the icon; vbDefaultButton2 and vbSystemModal are accepted but do not appear in it.
TEST(VbsBinding, MsgBoxGoesThroughThePrompterLikeKxMessageBox) {
  const struct {
    const char* call;
    unsigned asked;
    int answer;
    const char* result;
    const char* caption;  // the title given, else the program's
  } cases[] = {
      {"MsgBox(\"Sure?\")", plat::MB_OK, plat::IDOK, "1", "Kalvero"},
      {"MsgBox(\"Sure?\", vbOKCancel)", plat::MB_OKCANCEL, plat::IDCANCEL, "2", "Kalvero"},
      {"MsgBox(\"Sure?\", vbAbortRetryIgnore + vbCritical)", plat::MB_ABORTRETRYIGNORE | plat::MB_ICONERROR,
       plat::IDIGNORE, "5", "Kalvero"},
      {"MsgBox(\"Sure?\", vbYesNo + vbQuestion + vbDefaultButton2, \"Title\")",
       plat::MB_YESNO | plat::MB_ICONQUESTION, plat::IDNO, "7", "Title"},
      {"MsgBox(\"Sure?\", vbYesNoCancel + vbExclamation) = vbYes", plat::MB_YESNOCANCEL | plat::MB_ICONWARNING,
       plat::IDYES, "True", "Kalvero"},
      {"MsgBox(\"Sure?\", vbRetryCancel + vbInformation + vbSystemModal)",
       plat::MB_RETRYCANCEL | plat::MB_ICONINFORMATION, plat::IDRETRY, "4", "Kalvero"},
      // Buttons left out: the default.
      {"MsgBox(\"Sure?\", , \"Title\")", plat::MB_OK, plat::IDOK, "1", "Title"},
      // A number as the title reads as its text.
      {"MsgBox(\"Sure?\", vbOKOnly, 42)", plat::MB_OK, plat::IDOK, "1", "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Host h;
    h.prompter.answers = {c.answer};
    ASSERT_TRUE(h.RunAs("VBScript", std::string("KX_SetParam ") + c.call)) << h.script.ErrorText();
    ASSERT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_EQ(h.prompter.asked[0].type, c.asked);
    EXPECT_EQ(h.prompter.asked[0].text, "Sure?");
    EXPECT_EQ(h.prompter.asked[0].caption, c.caption);
    EXPECT_EQ(h.script.m_Param, c.result);
  }
  // A statement call shows the box as well, also with the buttons left out.
  Host statement;
  // The empty second argument must not shift the third: the type falls back to MB_OK and the title
  // still arrives.
  ASSERT_TRUE(statement.RunAs("VBScript", "MsgBox \"Done\"\nMsgBox \"Again\", , \"Title\"")) << statement.script.ErrorText();
  ASSERT_EQ(statement.prompter.asked.size(), 2u);
  EXPECT_EQ(statement.prompter.asked[0].text, "Done");
  EXPECT_EQ(statement.prompter.asked[1].text, "Again");
  EXPECT_EQ(statement.prompter.asked[1].type, plat::MB_OK);
  EXPECT_EQ(statement.prompter.asked[1].caption, "Title");
  // JavaScript's KX_MessageBox keeps the program's title.
  Host js;
  ASSERT_TRUE(js.RunAs("JScript", "KX_MessageBox(\"Hi\", 0);")) << js.script.ErrorText();
  ASSERT_EQ(js.prompter.asked.size(), 1u);
  EXPECT_EQ(js.prompter.asked[0].caption, "Kalvero");
}

// An empty title counts as none: the third row passes "" and is shown with the program's name.
// That row also cancels with "old" in the field and gets "" back, so the initial text is a
// proposal and not a fallback.
TEST(VbsBinding, InputBoxAsksThePrompterForText) {
  const struct {
    const char* call;
    bool typed;              // the user types "typed" and confirms, else cancels
    const char* caption;     // asked with
    const char* initial;
    const char* result;
  } cases[] = {
      {"InputBox(\"Name?\")", true, "Kalvero", "", "typed"},
      {"InputBox(\"Name?\", \"Rename\", \"old\")", true, "Rename", "old", "typed"},
      {"InputBox(\"Name?\", \"\", \"old\")", false, "Kalvero", "old", ""},
      {"InputBox(\"Name?\", , \"old\")", true, "Kalvero", "old", "typed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Host h;
    if (c.typed) h.prompter.texts = {"typed"};
    // The bar makes a cancelled box visible: it leaves "|", which an empty parameter that was not
    // set at all would lack.
    ASSERT_TRUE(h.RunAs("VBScript", std::string("KX_SetParam ") + c.call + " & \"|\"")) << h.script.ErrorText();
    ASSERT_EQ(h.prompter.textAsked.size(), 1u);
    EXPECT_EQ(h.prompter.textAsked[0].first.prompt, "Name?");
    EXPECT_EQ(h.prompter.textAsked[0].first.caption, c.caption);
    EXPECT_EQ(h.prompter.textAsked[0].second, c.initial);
    EXPECT_EQ(h.script.m_Param, std::string(c.result) + "|");
  }
}

// Any other object fails with error 429, which is 0x01ad in hexadecimal, the low half of the
// Scode.
TEST(VbsBinding, CreateObjectAndGetObjectFindOnlyKalvero) {
  Host h;
  EXPECT_FALSE(h.RunAs("VBScript", "x = 1\nSet fso = CreateObject(\"Scripting.FileSystemObject\")"));
  const auto lines = Lines(h.script.ErrorText());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("no objects but \"Kalvero\" exist on this system"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "Src: Microsoft VBScript runtime error");
  EXPECT_EQ(lines[2], "Line:2 Error:429 Scode:800a01ad");

  // Unlike the failure of a member, this error obeys On Error Resume Next: the script goes on,
  // reads Err.Number and ends well.
  Host resumed;
  ASSERT_TRUE(resumed.RunAs("VBScript", "On Error Resume Next\nSet w = GetObject(\"\", \"Word.Application\")\n"
                                        "KX_SetParam Err.Number"))
      << resumed.script.ErrorText();
  EXPECT_EQ(resumed.script.m_Param, "429");
}

// Encoded text must run as the plain text would. Plain and encoded parts form one script: in the
// third row w is declared in plain text, set to 64 * 2 inside the block and read in plain text
// again as 128.
TEST(VbsEncoded, EncodedFilesOfBothLanguagesRunAndDamageStopsThem) {
  const std::string vbs = "Dim w\r\nw = KX_GetImageWidth\r\nKX_SetParam \"vbe \" & w & \" <@>\"\r\n";
  const std::string js = "var w = KX_GetImageWidth();\r\nKX_SetParam('jse ' + w + ' <@>');\r\n";
  const struct {
    const char* engine;
    std::string text;
    const char* param;
  } cases[] = {
      {"VBScript.Encode", vbs::EncodedScript::Encode(vbs), "vbe 64 <@>"},
      {"JScript.Encode", vbs::EncodedScript::Encode(js), "jse 64 <@>"},
      // Plain lines around an encoded block.
      {"VBScript.Encode", "Dim w\r\n" + vbs::EncodedScript::Encode("w = KX_GetImageWidth * 2") + "\r\nKX_SetParam w\r\n",
       "128"},
      {"JScript.Encode", "// plain\r\n" + vbs::EncodedScript::Encode("KX_SetParam('' + KX_GetImageHeight());"), "48"},
      // An encoded file may hold a script that is not encoded at all.
      {"VBScript.Encode", "KX_SetParam \"plain\"", "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
    ASSERT_TRUE(h.RunAs(c.engine, c.text)) << h.script.ErrorText();
    EXPECT_EQ(h.script.m_Param, c.param);
  }
  for (const char* engine : {"VBScript.Encode", "JScript.Encode"}) {
    SCOPED_TRACE(engine);
    std::string block = vbs::EncodedScript::Encode(engine[0] == 'V' ? vbs : js);
    // Puts b in place of an a, and an a in place of anything else, so the character differs
    // whatever stood there. The block keeps its length, which leaves the checksum to find the
    // damage.
    block[13] = block[13] == 'a' ? 'b' : 'a';
    Host h;
    EXPECT_FALSE(h.RunAs(engine, "\r\n\r\n" + block, "p"));
    EXPECT_EQ(h.script.ErrorLine(), 3);
    const auto lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Damaged encoded script: the checksum does not match");
    EXPECT_EQ(lines[2], "Line:3 Error:1002 Scode:800a03ea");
    EXPECT_EQ(h.script.m_Param, "p");  // nothing ran
  }
}

// Each child appends its mark to the parameter it is handed, so "start+vbe+jse" proves that both
// were decoded and ran in order. The capital .VBE checks that the extension is matched whatever
// its case.
TEST(VbsEncoded, KxCallScriptRunsEncodedFilesByTheirExtension) {
  const std::string vbe = testenv::TempPath("vbs/child.VBE");
  const std::string jse = testenv::TempPath("vbs/child.jse");
  const std::string vbsText = vbs::EncodedScript::Encode("KX_SetParam KX_GetParam & \"+vbe\"\r\n");
  const std::string jsText = vbs::EncodedScript::Encode("KX_SetParam(KX_GetParam() + '+jse');\r\n");
  testenv::WriteTemp("vbs/child.VBE", std::vector<uint8_t>(vbsText.begin(), vbsText.end()));
  testenv::WriteTemp("vbs/child.jse", std::vector<uint8_t>(jsText.begin(), jsText.end()));
  Host h;
  ASSERT_TRUE(h.RunAs("VBScript", "KX_SetParam \"start\"\nKX_CallScript \"" + vbe + "\"\nKX_CallScript \"" + jse + "\""))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "start+vbe+jse");
}

}  // namespace
