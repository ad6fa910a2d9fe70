// The edit boxes of the local user windows take no quote character.
#pragma once

class CControlUI;

// A typed quote is taken out of the box at once; the caret goes to the end of what is left.
void DropTypedQuotes(CControlUI* field);
