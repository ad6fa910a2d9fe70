// Script cases by command family, through the exported functions.
#include "script_cases.h"

// Each table row gives a case name, the script, the expected result code, GRET and GRETS, then a
// value that is 0 throughout, and the expected output. Fin(n) stands for the text printed when a
// script ends with code n.
TEST_F(ScriptCaseTest, BlocksAndConditions)
{
    // The break row leaves GRET at 1, from the equal that led to the break. The continue row skips
    // one of five additions of 10, at i = 2, which gives 40. The nested loops print 6, 3 times 2,
    // only because int j sets j back to 0 in every outer pass; a j kept at 2 would give 2. less
    // and ifdef work as conditions, but sub insists on its own semicolon and fails there.
    RunCases({
        {"if true", "if (1) {\n printf \"a\";\n} else {\n printf \"b\";\n}\n", 0, 0, "", 0, "a" + Fin(0)},
        {"if false", "if (0) {\n printf \"a\";\n} else {\n printf \"b\";\n}\n", 0, 0, "", 0, "b" + Fin(0)},
        {"braceless branch", "if (1) printf \"a\";\nprintf \"b\";\n", 0, 0, "", 0, "ab" + Fin(0)},
        {"braceless else", "if (0) printf \"a\"; else printf \"b\";\n", 0, 0, "", 0, "b" + Fin(0)},
        {"while with break",
         "int i;\nwhile (less $(i) 10) {\n  add $(i) 1;\n  set i GRET;\n  if (equal $(i) 3) {\n    break;\n  }\n}\n"
         "printf \"%d\" $(i);\n",
         0, 1, "", 0, "3" + Fin(0)},
        {"while with continue",
         "int i; int n;\nwhile (less $(i) 5) {\n  add $(i) 1;\n  set i GRET;\n  if (equal $(i) 2) { continue; }\n"
         "  add $(n) 10;\n  set n GRET;\n}\nprintf \"%d %d\" $(i) $(n);\n",
         0, 0, "", 0, "5 40" + Fin(0)},
        {"nested loops",
         "int i; int n;\nwhile (less $(i) 3) {\n  int j;\n  while (less $(j) 2) {\n    add $(n) 1; set n GRET;\n"
         "    add $(j) 1; set j GRET;\n  }\n  add $(i) 1; set i GRET;\n}\nprintf \"%d\" $(n);\n",
         0, 0, "", 0, "6" + Fin(0)},
        {"loop never entered", "while (0) {\n printf \"x\";\n}\nprintf \"y\";\n", 0, 0, "", 0, "y" + Fin(0)},
        {"condition by ifdef", "int a;\nif (ifdef a) printf \"d\";\n", 0, 1, "", 0, "d" + Fin(0)},
        {"condition by GRET", "add 2 3;\nif (GRET) printf \"g\";\n", 0, 5, "", 0, "g" + Fin(0)},
        {"break outside loops", "break;\n", 10, 0, "", 0, "occur break sentence in normal state.\n" + Fin(10)},
        {"break in if only", "if (1) {\n break;\n}\n", 10, 0, "", 0,
         "occur break sentence in error state.\n" + Fin(10)},
        {"continue outside loops", "continue;\n", 10, 0, "", 0,
         "occur continue sentence in normal state.\n" + Fin(10)},
        {"break without semicolon", "while (1) {\n break 1;\n}\n", 10, 0, "", 0, "break cmd syntax err.\n" + Fin(10)},
        {"block left open", "if (1) {\n int a;\n", 10, 0, "", 0, "state err.\n" + Fin(10)},
        {"string condition", "if ('x') {\n}\n", 8, 0, "", 0,
         "express value not a integer.\nif state exp value err.\n" + Fin(8)},
        {"empty condition", "if () {\n}\n", 1, 0, "", 0, "express syn err.\nif state exp value err.\n" + Fin(1)},
        {"no condition", "while\n", 10, 0, "", 0, "exp of while state is null.\n" + Fin(10)},
        {"command that needs a semicolon", "if (sub 2 1) {\n}\n", 10, 0, "", 0,
         "sub cmd syntax err, no semicolon.\ncmd run err.\nif state exp value err.\n" + Fin(10)},
        {"else outside if", "else\n", 9, 0, "", 0, "undefineed cmd type: 0x20000001\n" + Fin(9)},
    });
}

// Setting an undeclared name makes an integer variable, so a string needs its string statement
// first, else code 5. Where a bad value makes a command fail, the message on the value comes
// before the command's own.
TEST_F(ScriptCaseTest, VariablesAndScope)
{
    // ifdef puts 1 in GRET for a script's own variable, 2 once it is exported and 0 for an unknown
    // name; cancelenv takes the exported one back to 1. The case-sensitivity row prints two
    // digits, x = 1 and X = 0, not the number ten. A declared name is no value by itself: sub n 1
    // fails although n exists, since its value is written $(n).
    RunCases({
        {"int and set", "int a;\nset a 5;\nprintf \"%d\" $(a);\n", 0, 0, "", 0, "5" + Fin(0)},
        {"set defines an integer", "set z 5;\nprintf \"%d\" $(z);\n", 0, 0, "", 0, "5" + Fin(0)},
        {"set a string into a new name", "set z 'x';\nprintf \"%d\" $(z);\n", 5, 0, "", 0,
         "different type occur in set cmd.\n" + Fin(5)},
        {"set without semicolon", "set a 5 6;\n", 10, 0, "", 0, "set cmd has no semicolon\n" + Fin(10)},
        {"set without value", "set a;\n", 8, 0, "", 0, "value format error.\nset cmd value is invalid.\n" + Fin(8)},
        {"string variable", "string s;\nset s \"hi\";\nprintf \"%s\" $(s);\n", 0, 0, "", 0, "hi" + Fin(0)},
        {"int replaces string", "string s;\nint s;\nprintf \"%d\" $(s);\n", 0, 0, "", 0, "0" + Fin(0)},
        {"names are case-sensitive", "int x;\nset x 1;\nint X;\nprintf \"%d%d\" $(x) $(X);\n", 0, 0, "", 0,
         "10" + Fin(0)},
        {"delvarb", "int a;\ndelvarb a;\nprintf \"%d\" $(a);\n", 6, 0, "", 0,
         "varb not define.name :a\nprintf param is not a value.\n" + Fin(6)},
        {"delvarb of nothing", "delvarb a;\n", 8, 0, "", 0,
         "deletevarb:varb not define or can't delete parent's env varb.\n" + Fin(8)},
        {"ifdef own", "int a;\nifdef a;\n", 0, 1, "", 0, Fin(0)},
        {"ifdef exported", "int a;\nexport a;\nifdef a;\n", 0, 2, "", 0, Fin(0)},
        {"ifdef unknown", "ifdef q;\n", 0, 0, "", 0, Fin(0)},
        {"cancelenv", "int a;\nexport a;\ncancelenv a;\nifdef a;\n", 0, 1, "", 0, Fin(0)},
        {"cancelenv unknown", "cancelenv q;\n", 8, 0, "", 0, "cancelenv:the varb q is not define.\n" + Fin(8)},
        {"export unknown", "export q;\n", 8, 0, "", 0, "export varb not exist.\n" + Fin(8)},
        {"export keeps its flag without semicolon", "int a;\nexport a 1;\n", 10, 0, "", 0,
         "export cmd not ended with semicolon.\n" + Fin(10)},
        {"keyword as a name", "int GRET;\n", 8, 0, "", 0, "int cmd param err.\n" + Fin(8)},
        {"int without semicolon", "int a b;\n", 10, 0, "", 0, "sentence is not end of semicolon.\n" + Fin(10)},
        {"undefined reference", "printf \"%d\" $(nope);\n", 6, 0, "", 0,
         "varb not define.name :nope\nprintf param is not a value.\n" + Fin(6)},
        {"malformed reference", "add $(GRET) 1;\n", 8, 0, "", 0, "$ cmd not valid.LineNum=1\n" + Fin(8)},
        {"bare name as value", "int n;\nsub n 1;\n", 8, 0, "", 0, "value format error.\nsub cmd param 1 err.\n" + Fin(8)},
    });
}

// Integer results go to GRET and strings to GRETS. One string operand is enough to make add join:
// in the variables row 4 + 4 leaves 8 in GRET, and the later join of ab and 4 changes only GRETS.
TEST_F(ScriptCaseTest, Arithmetic)
{
    // Results wrap at 32 bits: 65536 times 65536 is 2^32, whose low 32 bits are 0. Dividing
    // -2147483648 by -1 must give the same number back; the true quotient does not fit, and a
    // plain C++ division would be undefined there. Division cuts toward zero, so -7 by 2 is -3,
    // not -4. With both an extra word and a zero divisor, the syntax error 10 wins over 12.
    RunCases({
        {"add integers", "add 1 2 3;\n", 0, 6, "", 0, Fin(0)},
        {"add one", "add 5;\n", 0, 5, "", 0, Fin(0)},
        {"add wraps", "add 2147483647 1;\n", 0, INT32_MIN, "", 0, Fin(0)},
        {"add negative", "add -5 3;\n", 0, -2, "", 0, Fin(0)},
        {"add joins", "add 1 'b' 2;\n", 0, 0, "1b2", 0, Fin(0)},
        {"add joins negative", "add -5 'b' 2;\n", 0, 0, "-5b2", 0, Fin(0)},
        {"add GRETS first", "add 'ab' 'cd';\nadd GRETS 'x';\n", 0, 0, "abcdx", 0, Fin(0)},
        {"add variables", "int n;\nset n 4;\nstring s;\nset s 'ab';\nadd $(n) $(n);\nadd $(s) $(n);\n", 0, 8, "ab4", 0,
         Fin(0)},
        {"add nothing", "add;\n", 8, 0, "", 0, "value format error.\n" + Fin(8)},
        {"add without semicolon", "add 1 2\n", 10, 0, "", 0, "add cmd not end with semicolon.\n" + Fin(10)},
        {"add a bare name", "add 1 abc;\n", 8, 0, "", 0, "value format error.\n" + Fin(8)},
        {"sub", "sub 7 10;\n", 0, -3, "", 0, Fin(0)},
        {"mul", "mul -6 7;\n", 0, -42, "", 0, Fin(0)},
        {"mul wraps", "mul 65536 65536;\n", 0, 0, "", 0, Fin(0)},
        {"div truncates", "div -7 2;\n", 0, -3, "", 0, Fin(0)},
        {"div negative divisor", "div 7 -2;\n", 0, -3, "", 0, Fin(0)},
        {"sub wraps", "add -2147483647 -1;\nsub GRET 1;\n", 0, INT32_MAX, "", 0, Fin(0)},
        {"div of the smallest by -1", "add -2147483647 -1;\ndiv GRET -1;\n", 0, INT32_MIN, "", 0, Fin(0)},
        {"sub GRET GRET", "add 9;\nsub GRET GRET;\n", 0, 0, "", 0, Fin(0)},
        {"operand missing", "sub 5;\n", 8, 0, "", 0, "value format error.\nsub cmd param 2 err.\n" + Fin(8)},
        {"too many operands", "sub 1 2 3;\n", 10, 0, "", 0, "sub cmd syntax err, no semicolon.\n" + Fin(10)},
        {"div by zero", "div 5 0;\n", 12, 0, "", 0, "cannot div by zero.\n" + Fin(12)},
        {"semicolon checked before zero", "div 5 0 1;\n", 10, 0, "", 0, "div cmd syntax err, no semicolon.\n" + Fin(10)},
        {"string operand", "mul 'abc' 1;\n", 8, 0, "", 0, "mul cmd param 1 err.\n" + Fin(8)},
        {"GRETS operand", "div 1 GRETS;\n", 8, 0, "", 0, "div cmd param 2 err.\n" + Fin(8)},
        {"undefined operand", "sub $(x) 1;\n", 6, 0, "", 0, "varb not define.name :x\nsub cmd param 1 err.\n" + Fin(6)},
    });
}

// Both operands must be integers or both strings; GRET against GRETS therefore fails by kind, even
// with nothing stored in either before.
TEST_F(ScriptCaseTest, Comparison)
{
    // The signed rows would turn round under an unsigned compare, where -1 is 4294967295. Strings
    // go by byte, so B (66) is less than a (97). The third-operand row expects code 10 together
    // with GRET 1: the result is stored before the semicolon is checked, whereas sub 1 2 3 in the
    // arithmetic table leaves GRET at 0.
    RunCases({
        {"equal", "equal 5 5;\n", 0, 1, "", 0, Fin(0)},
        {"unequal", "unequal 5 5;\n", 0, 0, "", 0, Fin(0)},
        {"less signed", "less -1 1;\n", 0, 1, "", 0, Fin(0)},
        {"greater signed", "greater -1 1;\n", 0, 0, "", 0, Fin(0)},
        {"strings", "less 'abc' 'abd';\n", 0, 1, "", 0, Fin(0)},
        {"byte order", "less 'B' 'a';\n", 0, 1, "", 0, Fin(0)},
        {"prefix is smaller", "greater 'abc' 'ab';\n", 0, 1, "", 0, Fin(0)},
        {"empty strings", "equal '' \"\";\n", 0, 1, "", 0, Fin(0)},
        {"different kinds", "equal 1 '1';\n", 8, 0, "", 0, "equal cmd param is different type.\n" + Fin(8)},
        {"GRET against GRETS", "unequal GRET GRETS;\n", 8, 0, "", 0, "unequal cmd param is different type.\n" + Fin(8)},
        {"third operand", "equal 1 1 2;\n", 10, 1, "", 0, "equal cmd not end with semicolon.\n" + Fin(10)},
        {"one operand", "equal 1;\n", 8, 0, "", 0, "value format error.\nequal cmd second param invalid.\n" + Fin(8)},
        {"no operand", "equal;\n", 8, 0, "", 0, "value format error.\nequal cmd first param invalid.\n" + Fin(8)},
        {"keyword alone", "greater\n", 8, 0, "", 0, "Greater cmd param invalid.\n" + Fin(8)},
        {"undefined operand", "less $(x) 1;\n", 6, 0, "", 0, "varb not define.name :x\nless cmd first param invalid.\n" + Fin(6)},
    });
}

// Single quotes expand $(name), double quotes do not. An unknown name inside a string prints a
// message and stays as written with code 0, while an undefined $(name) used as an operand ends the
// script with code 6.
TEST_F(ScriptCaseTest, StringsAndReferences)
{
    // The C++ literal is unescaped first, so a doubled backslash here is a single one in the
    // script, and the last row's \n is a real line end, which the string drops. The inserted-text
    // row expects v$(c), not v followed by 1: a variable's value brings in no further references.
    // In the nested row b gives 1, a1 is not defined, and $(a1) remains.
    RunCases({
        {"single quotes expand", "int c;\nset c 7;\nsprintf '%s' 'a$(c)b';\n", 0, 0, "a7b", 0, Fin(0)},
        {"double quotes do not", "int c;\nset c 7;\nsprintf '%s' \"a$(c)b\";\n", 0, 0, "a$(c)b", 0, Fin(0)},
        {"empty reference removed", "sprintf \"%s\" 'a$()b';\n", 0, 0, "ab", 0, Fin(0)},
        {"unknown reference kept", "sprintf \"%s\" '$(zz)';\n", 0, 0, "$(zz)", 0, "$ varb in string cannot be find.\n" + Fin(0)},
        {"built-ins are no variables", "sprintf \"%s\" '$(GRET)';\n", 0, 0, "$(GRET)", 0,
         "$ varb in string cannot be find.\n" + Fin(0)},
        {"escaped dollar", "int c;\nsprintf \"%s\" 'x\\$(c)';\n", 0, 0, "x$(c)", 0, Fin(0)},
        {"tab escape", "sprintf \"%s\" \"a\\tb\";\n", 0, 0, "a\tb", 0, Fin(0)},
        {"doubled backslash", "sprintf \"%s\" \"a\\\\nb\";\n", 0, 0, "a\\nb", 0, Fin(0)},
        {"unknown escape stays", "sprintf \"%s\" \"a\\qb\";\n", 0, 0, "a\\qb", 0, Fin(0)},
        {"quote escapes", "sprintf \"%s\" 'it\\'s \\\"x\\\"';\n", 0, 0, "it's \"x\"", 0, Fin(0)},
        {"inserted text is not expanded again", "int c;\nset c 1;\nstring s;\nset s \"$(c)\";\nsprintf \"%s\" 'v$(s)';\n",
         0, 0, "v$(c)", 0, Fin(0)},
        {"nested reference", "int b;\nset b 1;\nsprintf \"%s\" '$(a$(b))';\n", 0, 0, "$(a1)", 0,
         "$ varb in string cannot be find.\n" + Fin(0)},
        {"short dollar tails", "sprintf \"%s%s\" '$' 'a$';\n", 0, 0, "$a$", 0, Fin(0)},
        {"string over a line end", "sprintf \"%s\" 'a\nb';\n", 0, 0, "ab", 0, Fin(0)},
    });
}

// printf writes to the output and sprintf to GRETS. A conversion that lacks its argument, gets the
// wrong kind or is not supported stays in the text as written, with code 0.
TEST_F(ScriptCaseTest, PrintfSprintfAndRand)
{
    // In the conversions row %u shows -1 as 4294967295, %c turns 65 into A and .2 cuts xyz to xy.
    // A star takes its width ahead of the value, so 4 and 7 print 7 in a field of four. Percent
    // signs that come from an argument must not be read as a format. For rand, 5 5 without a
    // semicolon fails with 10 before the bounds are compared; with one it fails with 8.
    RunCases({
        {"percent without arguments", "printf \"100%%\";\n", 0, 0, "", 0, "100%" + Fin(0)},
        {"two strings", "printf \"%s-%s\" 'a' 'b';\n", 0, 0, "", 0, "a-b" + Fin(0)},
        {"percent from an argument", "printf \"%s\" '%d%n%s';\n", 0, 0, "", 0, "%d%n%s" + Fin(0)},
        {"sprintf integers", "sprintf \"%d,%d\" 3 4;\n", 0, 0, "3,4", 0, Fin(0)},
        {"conversions", "sprintf \"[%5d|%-4s|%x|%X|%o|%u|%c|%+d|%.2s]\" 42 'ab' 255 255 8 -1 65 3 'xyz';\n", 0, 0,
         "[   42|ab  |ff|FF|10|4294967295|A|+3|xy]", 0, Fin(0)},
        {"star width", "sprintf \"%*d|%-*d|\" 4 7 3 1;\n", 0, 0, "   7|1  |", 0, Fin(0)},
        {"length modifiers", "sprintf \"%ld %lld %hd\" 5 6 7;\n", 0, 0, "5 6 7", 0, Fin(0)},
        {"missing arguments", "sprintf \"%d %s\";\n", 0, 0, "%d %s", 0, Fin(0)},
        {"wrong kinds", "sprintf \"%s|%d\" 5 'x';\n", 0, 0, "%s|%d", 0, Fin(0)},
        {"unsupported conversions", "sprintf \"%f %n %p %\" 1 2 3;\n", 0, 0, "%f %n %p %", 0, Fin(0)},
        {"format not a string", "printf 5;\n", 8, 0, "", 0, "printf cmd first param must be string.\n" + Fin(8)},
        {"no format", "printf;\n", 8, 0, "", 0, "value format error.\nprintf cmd param err.\n" + Fin(8)},
        {"keyword alone", "sprintf\n", 8, 0, "", 0, "sprintf cmd param err.\n" + Fin(8)},
        {"argument not a value", "printf \"a\" b;\n", 8, 0, "", 0, "value format error.\nprintf param is not a value.\n" + Fin(8)},
        {"no semicolon", "sprintf \"a\"\n", 10, 0, "", 0, "sprintf cmd not end with semicolon.\n" + Fin(10)},
        {"rand bounds equal", "rand 5 5;\n", 8, 0, "", 0,
         "rand cmd first param must be less than the second param.\n" + Fin(8)},
        {"rand semicolon first", "rand 5 5\n", 10, 0, "", 0, "rand cmd not ended with semicolon.\n" + Fin(10)},
        {"rand string bound", "rand 'a' 2;\n", 8, 0, "", 0, "rand cmd first param err.\n" + Fin(8)},
        {"rand second bound", "rand 1 'b';\n", 8, 0, "", 0, "rand cmd second param err.\n" + Fin(8)},
    });
}

// The braces at the end of a row list files, name and content, that the script finds. Several rows
// write f.txt, and the append row expects xy alone, so no row may see what an earlier one saved.
TEST_F(ScriptCaseTest, Files)
{
    // Mode 1 replaces the file; mode 2 or no mode appends. Reading a missing file is no error:
    // that row first puts x in GRETS to show that the read empties it. Saving into a missing
    // folder does fail, with errno 2, no such file or directory. The extra-word row leaves GRETS
    // empty although w.txt holds abc, so a syntax error keeps the text out of GRETS.
    RunCases({
        {"write and read", "savetofile \"f.txt\" \"a\\nb\" 1;\nreadfrmfile \"f.txt\";\n", 0, 0, "a\nb", 0, Fin(0)},
        {"append by default", "savetofile \"f.txt\" \"x\";\nsavetofile \"f.txt\" \"y\" 2;\nreadfrmfile \"f.txt\";\n", 0, 0,
         "xy", 0, Fin(0)},
        {"mode 1 replaces", "savetofile \"f.txt\" \"x\";\nsavetofile \"f.txt\" \"y\" 1;\nreadfrmfile \"f.txt\";\n", 0, 0,
         "y", 0, Fin(0)},
        {"empty text creates the file", "savetofile \"e.txt\" '';\nreadfrmfile \"e.txt\";\n", 0, 0, "", 0, Fin(0)},
        {"CR LF read as LF", "readfrmfile \"w.txt\";\n", 0, 0, "a\nb\n", 0, Fin(0), {{"w.txt", "a\r\nb\r\n"}}},
        {"missing file reads empty", "add 'x';\nreadfrmfile \"none.txt\";\n", 0, 0, "", 0, Fin(0)},
        {"mode as string", "savetofile \"f.txt\" \"x\" \"1\";\n", 8, 0, "", 0, "SaveToFile cmd third param err.\n" + Fin(8)},
        {"folder missing", "savetofile \"no/dir/f.txt\" \"x\";\n", 1, 0, "", 0, "SaveToFile File open err.errno:2\n" + Fin(1)},
        {"name not a string", "savetofile 1 \"x\";\n", 8, 0, "", 0, "SaveToFile cmd first param err.\n" + Fin(8)},
        {"text not a string", "savetofile \"f\" 1;\n", 8, 0, "", 0, "SaveToFile cmd second param err.\n" + Fin(8)},
        {"savetofile syntax", "savetofile \"f\" \"x\"\n", 10, 0, "", 0, "SaveToFile cmd syntax err.\n" + Fin(10)},
        {"read name not a string", "readfrmfile 5;\n", 8, 0, "", 0, "ReadFromFileCmd cmd first param err.\n" + Fin(8)},
        {"read with extra word", "readfrmfile \"w.txt\" x;\n", 10, 0, "", 0, "sentence not end correct.\n" + Fin(10),
         {{"w.txt", "abc"}}},
    });
    // Files are text files with CR LF line ends.
    ASSERT_EQ(Run("savetofile \"lf.txt\" \"1\\n2\" 1;"), 0);
    // Checked in the file itself, since readfrmfile turns CR LF back into LF and would hide a
    // missing CR.
    EXPECT_EQ(ReadFile("lf.txt"), "1\r\n2");
}

// A nested script prints its closing text before its caller does, so the innermost Fin comes
// first. A failure code passes up unchanged: with x not exported, 6 appears once for each of the
// three scripts.
TEST_F(ScriptCaseTest, NestedScripts)
{
    // The top script's variables are readable below without export, a middle script's only with
    // it, and the nearer one wins: with 1 at the top and 3 in the middle, 3 is printed. ifdef in a
    // grandchild still gives 0 for an unexported top variable. The child's add 1 1 leaves the
    // caller's GRET at 8. The ]]> rows differ because that sequence ends an XML CDATA section and
    // a task's script travels in an XML document.
    RunCases({
        {"child reads the top's variable", "int x;\nset x 7;\nscript \"c.scr\";\n", 0, 0, "", 0, "7" + Fin(0) + Fin(0),
         {{"c.scr", "printf \"%d\" $(x);\n"}}},
        {"grandchild reads the top's variable", "int x;\nset x 7;\nscript \"m.scr\";\n", 0, 0, "", 0,
         "7" + Fin(0) + Fin(0) + Fin(0), {{"m.scr", "script \"g.scr\";\n"}, {"g.scr", "printf \"%d\" $(x);\n"}}},
        {"middle variable not exported", "script \"m.scr\";\n", 6, 0, "", 0,
         "varb not define.name :x\nprintf param is not a value.\n" + Fin(6) + Fin(6) + Fin(6),
         {{"m.scr", "int x;\nset x 3;\nscript \"g.scr\";\n"}, {"g.scr", "printf \"%d\" $(x);\n"}}},
        {"middle variable exported", "int x;\nset x 1;\nscript \"m.scr\";\n", 0, 0, "", 0,
         "3" + Fin(0) + Fin(0) + Fin(0),
         {{"m.scr", "int x;\nset x 3;\nexport x;\nscript \"g.scr\";\n"}, {"g.scr", "printf \"%d\" $(x);\n"}}},
        {"ifdef passes over an unexported top variable", "int x;\nscript \"m.scr\";\n", 0, 0, "", 0,
         "0" + Fin(0) + Fin(0) + Fin(0),
         {{"m.scr", "script \"g.scr\";\n"}, {"g.scr", "ifdef x;\nprintf \"%d\" GRET;\n"}}},
        {"set reaches the exported variable", "int x;\nexport x;\nscript \"c.scr\";\nprintf \"%d\" $(x);\n", 0, 0, "", 0,
         Fin(0) + "9" + Fin(0), {{"c.scr", "set x 9;\n"}}},
        {"exit ends the callers", "script \"c.scr\";\nprintf \"no\";\n", 0, 0, "", 0, Fin(0) + Fin(0), {{"c.scr", "exit;\n"}}},
        {"return ends the child only", "script \"c.scr\";\nprintf \"yes\";\n", 0, 0, "", 0, Fin(0) + "yes" + Fin(0),
         {{"c.scr", "return;\nprintf \"no\";\n"}}},
        {"failure passes up", "script \"c.scr\";\n", 12, 0, "", 0, "cannot div by zero.\n" + Fin(12) + Fin(12),
         {{"c.scr", "div 1 0;\n"}}},
        {"child variables end with it", "script \"c.scr\";\nprintf \"%d\" $(q);\n", 6, 0, "", 0,
         Fin(0) + "varb not define.name :q\nprintf param is not a value.\n" + Fin(6), {{"c.scr", "int q;\n"}}},
        {"caller's GRET unchanged", "add 4 4;\nscript \"c.scr\";\n", 0, 8, "", 0, Fin(0) + Fin(0), {{"c.scr", "add 1 1;\n"}}},
        {"delvarb cannot reach the parent", "int x;\nexport x;\nscript \"c.scr\";\n", 8, 0, "", 0,
         "deletevarb:varb not define or can't delete parent's env varb.\n" + Fin(8) + Fin(8), {{"c.scr", "delvarb x;\n"}}},
        {"missing file", "script \"none.scr\";\n", 1, 0, "", 0, "script file not exit.\n" + Fin(1)},
        {"empty file", "script \"e.scr\";\n", 1, 0, "", 0, "script file read error.\n" + Fin(1), {{"e.scr", ""}}},
        {"name not a string", "script 5;\n", 8, 0, "", 0, "script cmd param err.\n" + Fin(8)},
        {"task id not an integer", "script \"c.scr\" \"x\";\n", 8, 0, "", 0,
         "script cmd syntax err.thread flag must be 1\n" + Fin(8)},
        {"no semicolon after the id", "script \"c.scr\" 1 2;\n", 10, 0, "", 0, "script cmd not end with semicolon.\n" + Fin(10)},
        {"keyword alone", "script\n", 8, 0, "", 0, "not a value.\nscript cmd param err.\n" + Fin(8)},
        {"self recursion stops at the depth limit", "script \"r.scr\";\n", 8, 0, "", 0, "~script cmd nests too deep.\n",
         {{"r.scr", "script \"r.scr\";\n"}}},
        {"CDATA end runs synchronously", "script \"c.scr\";\n", 0, 0, "", 0, "]]>" + Fin(0) + Fin(0),
         {{"c.scr", "printf \"]]>\";\n"}}},
        {"CDATA end cannot be a task", "script \"c.scr\" 3;\n", 8, 0, "", 0,
         "script file cannot run as a task: it holds ]]>.\n" + Fin(8), {{"c.scr", "printf \"]]>\";\n"}}},
        {"waittask bad id", "waittask 'x';\n", 8, 0, "", 0, "waittask cmd param error.\n" + Fin(8)},
        {"waittask no semicolon", "waittask 1 2;\n", 10, 0, "", 0, "waittask cmd not end with semicolon.\n" + Fin(10)},
        {"waittask for nothing", "waittask -1;\nwaittask 42;\n", 0, 0, "", 0, Fin(0)},
    });
}

// The first three rows fail before any statement runs, so they expect no closing text. Later rows
// show code 9 for a statement that does not begin with a known command.
TEST_F(ScriptCaseTest, RunLoop)
{
    // The oversized literal is held at 2147483647, and adding 1 wraps it to INT32_MIN; keeping its
    // low 32 bits would give 1215752192. An unterminated string or comment loses only the
    // unfinished tail, and the statement before it still runs. int a alone fails, as no complete
    // statement is left. Each CR at a line end is echoed, so two lines give two before the closing
    // text.
    RunCases({
        {"null text", "", 1, 0, "", 0, "script is null.\n"},
        {"blanks only", "  \t\n", 1, 0, "", 0, "lexical analysis err.\n"},
        {"unfinished statement only", "int a", 1, 0, "", 0, "lexical analysis err.\n"},
        {"integer first", "5;\n", 9, 0, "", 0, "undefineed cmd type: 0x30000000\n" + Fin(9)},
        {"string first", "\"x\";\n", 9, 0, "", 0, "undefineed cmd type: 0x80000001\n" + Fin(9)},
        {"GRET first", "GRET;\n", 9, 0, "", 0, "undefineed cmd type: 0x2000000c\n" + Fin(9)},
        {"brace first", "{\n", 9, 0, "", 0, "undefineed cmd type: 0x70000002\n" + Fin(9)},
        {"unknown name", "frob 1;\n", 9, 0, "", 0, "frob Cmd: undefined cmd.LineNum=1\n" + Fin(9)},
        {"return stops", "return;\nprintf \"x\";\n", 0, 0, "", 0, Fin(0)},
        {"return with value", "return 1;\n", 10, 0, "", 0, "return cmd not end with semicolon.\n" + Fin(10)},
        {"exit", "exit;\nprintf \"x\";\n", 0, 0, "", 0, Fin(0)},
        {"unterminated string", "printf \"a\";\nprintf 'oops;\n", 0, 0, "", 0, "a" + Fin(0)},
        {"unterminated comment", "printf \"a\";\n/* printf \"b\";\n", 0, 0, "", 0, "a" + Fin(0)},
        {"oversized literal", "add 99999999999 1;\n", 0, INT32_MIN, "", 0, Fin(0)},
        {"carriage returns", "add 1 2;\r\nadd GRET 1;\r\n", 0, 4, "", 0, "\r\r" + Fin(0)},
    });
}

// Variables and GRETS must outlive a run, but the stop asked for by return must not.
TEST_F(ScriptTest, RunStatePersistsBetweenRuns)
{
    EXPECT_EQ(Run("int a;\nset a 4;\nadd 'g';\nreturn;\n"), 0);
    // Needs a = 4 and GRETS = g from the first run. A return still in force would lose the
    // exclamation mark.
    EXPECT_EQ(Run("printf \"%d%s\" $(a) GRETS;\nprintf \"!\";\n"), 0);
    // The first run's closing text is not expected here, only what the second run printed.
    EXPECT_EQ(Output(), "4g!" + Fin(0));
}

// A nested script needs read access only; opening it for writing as well would fail here.
TEST_F(ScriptTest, ReadOnlyScriptFileRuns)
{
    WriteFile("ro.scr", "add 2 2;\nprintf \"%d\" GRET;\n");
    // An account that may pass over file permissions can still write, so under such an account the
    // test proves little.
    std::filesystem::permissions(Dir() / "ro.scr", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    EXPECT_EQ(Run("script \"ro.scr\";\n"), 0);
    // One closing text is the nested script's, the other the caller's.
    EXPECT_EQ(Output(), "4" + Fin(0) + Fin(0));
}
