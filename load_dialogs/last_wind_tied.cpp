// Values the snow and wind page recomputes from others where the user tied one to a formula: of
// the span, roof height and pitch of a pitched roof a change moves the value that is free, and
// replaces a formula only with the user's word; a site value the standard gives anew keeps its
// formula and is told beside it.
#include "base/numtext.h"
#include "host/field_labels.h"
#include "load_dialogs/last_wind_dlg.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "ui_framework/shown_number.h"

namespace {

constexpr LingSection kPitchTexts{"QOR Eingabe", "tektra_i_last", "LastWind"};

}  // namespace

void TakeSiteValue(CDouble& value, double number, std::string* replaced)
{
    if (!value.IsPlain() && replaced)
        *replaced = kPitchTexts("Formel") + " „" + FormulaWithUsersDecimalPoint(value.GetExpression()) + "“ " +
                    kPitchTexts("ersetzt");
    value = number;
}

std::string SiteValueShown(const char* field, double value)
{
    return ShownCellNumber(FieldCellFormat(*FindFieldLabel("last", field)), value);
}

std::string SiteValueChangeText(const char* name, const char* field, double before, double after,
                                const std::string& how, const std::string& formula)
{
    const std::string why = how + (how.empty() || formula.empty() ? "" : "; ") + formula;
    return std::string(name) + " " + SiteValueShown(field, before) + " → " + SiteValueShown(field, after) +
           (why.empty() ? "" : " (" + why + ")");
}

bool CLastWindGrid::Tied(int row, int col) const
{
    const CDouble* value =
        row >= 1 && row <= static_cast<int>(rows_.size()) ? Number(rows_[static_cast<size_t>(row - 1)], col) : nullptr;
    return value && !value->IsPlain();
}

std::string CLastWindGrid::ShownValue(int row, double value) const
{
    return ShownCellNumber(rows_[static_cast<size_t>(row - 1)].format, value);
}

std::string CLastWindGrid::KeptWords(int kept, int col) const
{
    if (Tied(kept, col))
        return kPitchTexts("bleibt an die Formel") + " „" +
               FormulaWithUsersDecimalPoint(Number(rows_[static_cast<size_t>(kept - 1)], col)->GetExpression()) + "“ " +
               kPitchTexts("gebunden");
    return typedLast_[col - 2] ? kPitchTexts("bleibt, wie zuletzt eingegeben") : kPitchTexts("bleibt");
}

bool CLastWindGrid::GiveUpFormula(int row, int col, int follower, double next)
{
    int l = 0, h = 0, a = 0;
    LinkedRows(&l, &h, &a);
    const CDouble& tied = *Number(rows_[static_cast<size_t>(follower - 1)], col);
    const CDouble& typed = *Number(rows_[static_cast<size_t>(row - 1)], col);
    const auto formula = [](const CDouble& v) { return "„" + FormulaWithUsersDecimalPoint(v.GetExpression()) + "“"; };
    std::string text = CellName(follower, col) + " " + kPitchTexts("ist an die Formel") + " " + formula(tied) + " " +
                       kPitchTexts("gebunden") + " (" + ShownValue(follower, tied.GetValue()) + "). " +
                       kPitchTexts("Mit") + " " + CellName(row, col) + " = " + ShownValue(row, typed.GetValue()) + " " +
                       kPitchTexts("ergäbe sich") + " " + ShownValue(follower, next) + ": " +
                       kPitchTexts("die Formel würde durch diese Zahl ersetzt.");
    // A new span with both height and pitch tied: one of the formulas has to give way.
    if (const int other = follower == h ? a : h; row == l && Tied(other, col))
        text += " " + CellName(other, col) + " " + kPitchTexts("ist an die Formel") + " " +
                formula(*Number(rows_[static_cast<size_t>(other - 1)], col)) + " " + kPitchTexts("gebunden") + ".";
    text += "\n\n" + kPitchTexts("Formel aufgeben und") + " " + CellName(follower, col) + " " +
            kPitchTexts("neu berechnen? „Nein“ nimmt die Eingabe zurück und behält die Formel.");
    return QorMessageBox(text, kPitchTexts("Wert an eine Formel gebunden"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
