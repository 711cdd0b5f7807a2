// Form descriptions as readable text, and translation files. The form compiler turns these
// into form streams; the program itself reads only the streams.
//
//   object MainForm: TMainForm            (inherited / inline for flagged records;
//     Caption = 'Vexilon setup'            "[n]" after the class gives a child position)
//     Font.Name = 'Tahoma'
//     Width = 480
//     Position = poScreenCenter            identifiers; True, False and nil are values
//     Font.Style = [fsBold]                sets
//     Items.Strings = ( 'one' 'two' )      lists
//     Columns = < item Caption = 'A' end > collections ("item [n]" gives an order value)
//     Data = { 0A1B }                      binary
//     Picture.Data = TBitmap('Banner.bmp') a graphic from a file beside the description
//     Ratio = 1.5  Small = 1.5s  Money = 1.5c  When = 1.5d  Exact = 1.5r
//                                          extended, single, currency, date, double
//     object NextButton: TButton
//       Caption = '&Next' + #13 + 'more'   strings: '' is a quote, #n a character code
//     end
//   end
//
// A translation file holds, per form class, new values for properties of that class's
// description:
//
//   [TMainForm]
//   MainForm.Caption = 'Vexilon-Installation'
//   NextButton.Caption = '&Weiter'
//
// The first part of a key names an object of the description (the root or any nested
// one); the rest is the property path as the description writes it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/streams/FormStream.h"

namespace vx {

VX_DECLARE_EXCEPTION(EFormTextError, Exception);

// Raises EFormTextError "<Where>:<line>: <message>".
TFormObject ParseFormText(std::string_view Text, const std::string& Where);

struct TFormTranslationEntry {
  std::string Object;  // object name
  std::string Path;    // property path
  TFormValue Value;
  int Line = 0;
};

// Entries by form class name (as written).
using TFormTranslations = std::map<std::string, std::vector<TFormTranslationEntry>>;

TFormTranslations ParseTranslations(std::string_view Text, const std::string& Where);

// Replaces the values the translation gives for ClassName in Root. An entry whose object
// or property the description does not have raises EFormTextError: it is a typing error
// in the translation, or a stale entry.
void ApplyTranslation(TFormObject& Root, const TFormTranslations& Translations,
                      const std::string& ClassName, const std::string& Where);

}  // namespace vx
