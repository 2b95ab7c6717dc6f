#pragma once
// The words of the library's boolean values, copied from the text table when
// the library starts and released when it ends.

#include <string>

namespace divir {

enum class BooleanWords { YesNo = 0, TrueFalse = 1, OnOff = 2 };

// The word for `value` in the pair ("No"/"Yes", "False"/"True", "Off"/"On").
std::string BooleanWord(BooleanWords pair, bool value);

void LoadBooleanWords();
void ReleaseBooleanWords();

}  // namespace divir
