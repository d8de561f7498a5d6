#pragma once
// A formula page as the variable-definition output makes it: our writer's RTF with its blue as the
// formula colour. Each line is a paragraph; `formula` lines are written in the formula colour.
#include <string>
#include <utility>
#include <vector>

#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_output.h"

inline std::string FormulaPage(const std::vector<std::pair<std::string, bool>>& lines)
{
    using namespace rtfout;
    TempFolder folder;
    RtfWriter writer;
    DocumentOptions options;
    options.noLogo = true;
    const std::string path = folder.File("page.rtf");
    writer.BeginDocument(path, options);
    CharFormat formula;
    formula.colour = Colour::Formula;
    for (const auto& [text, isFormula] : lines)
        writer.AddParagraph(Normal, FormattedText(text, isFormula ? formula : CharFormat{}));
    writer.EndDocument();
    std::string rtf;
    ReadWholeFile(path, &rtf, 1 << 20);
    const std::string blue = "\\red0\\green0\\blue255";
    const size_t at = rtf.find(blue);
    if (at != std::string::npos)
        rtf.replace(at, blue.size(), "\\red7\\green13\\blue255");
    return rtf;
}
