// The built-in help of the script language.
#include <cstdio>
#include <string>

#include "scriptlog/script/script.h"

namespace {

const char* const kHelpRows[] = {
    "****************ZiruraVozara Inner Help*************\n",
    "int:\n\tdeclare an integer var\n\tusage:int varname\n",
    "string:\n\tdeclare a string var\n\tusage:string varname\n",
    "GRET:\n\tinner integer var,some cmd's return value\n\tusage:GRET\n",
    "GRETS:\n\tinner string var,some cmd's return value\n\tusage:GRETS\n",
    "GRETCMD:\n\tinner integer var,cmd's return value(correct or not)\n\tusage:GRETCMD\n",
    "script:\n\trun a new script,can be multithread\n\tusage:script filename [1]\n",
    "$:\n\tget a var's value\n\tusage:$(varname)\n",
    "add:\n\tadd two values.can be integer or string,set result in GRET/GRETS\n\tusage:add var1 var2\n",
    "sub:\n\ttwo integers subtraction.set result in GRET\n\tusage:sub minuend subtrahend\n",
    "mul:\n\ttwo integers multiply.set result in GRET\n\tusage:mul integer1 integer2\n",
    "div:\n\ttwo integers divide.set result in GRET\n\tusage:div divedend divisor\n",
    "equal:\n\tcompare two vars.can between integers or strings.if var1==var2, set GRET 1, or set GRET "
    "0\n\tusage:equal var1 var2\n",
    "unequal:\n\tcompare two vars.can between integers or strings.if var1!=var2, set GRET 1, or set GRET "
    "0\n\tusage:unequal var1 var2\n",
    "greater:\n\tcompare two vars.can between integers or string.if var1>var2, set GRET 1, or set GRET "
    "0\n\tusage:greater var1 var2\n",
    "less:\n\tcompare two vars.can between integers or string.if var1<var2, set GRET 1, or set GRET 0\n\tusage:less "
    "var1 var2\n",
    "export:\n\tset one var be environment var\n\tusage:export varname\n",
    "break:\n\tbreak from while, used in while sentence\n\tusage:break\n",
    "continue:\n\tskip this one loop, used in while sentence\n\tusage:continue\n",
    "return:\n\texit current script\n\tusage:return\n",
    "exit:\n\texit all script\n\tusage:exit\n",
    "printf:\n\tformat print on standard output.\n\tusage:printf formatstring va_list\n",
    "rand:\n\tget a rand integer between param1 and param2.\n\tusage:rand integer1 integer2\n",
    "savetofile:\n\tsave string to file.\n\tusage:savetofile filename string\n",
    "ifdef:\n\tjudge varb is defined or not..\n\tusage:ifdef varbname\n",
    "cancelenv:\n\tcancel the varb's env flag.\n\tusage:cancelenv varbname\n",
    "delvarb:\n\tdelete one varb.\n\tusage:delvarb varbname\n",
};

const std::string& HelpText() {
    static const std::string strHelp = [] {
        std::string strAll;
        for (const char* pszRow : kHelpRows) {
            strAll += pszRow;
        }
        return strAll;
    }();
    return strHelp;
}

}  // namespace

extern "C" SCRIPT_API const char* ScriptHelp(void) {
    for (const char* pszRow : kHelpRows) {
        std::fputs(pszRow, stdout);
    }
    return HelpText().c_str();
}
