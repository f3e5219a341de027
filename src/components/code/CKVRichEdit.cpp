/*
 * Colours a code text in two stages. UpdateColours has the language of the owner's kind turn the
 * text into spans, and BuildLineRuns cuts these into runs per line; DrawLineText later paints from
 * the stored runs. The runs hold positions and not text, so they must be rebuilt after a change
 * before they match the lines again.
 */
#include "components/code/CKVRichEdit.h"

#include "assembler/LanguageEntryPoints.h"
#include "components/code/CInstCode.h"

#include <algorithm>
#include <cctype>

namespace korvane {

LineRuns CKVRichEdit::BuildLineRuns(const std::string& text, const CColourSpanList& spans)
{
    LineRuns lines;
    if (spans.empty())
        return lines;
    const int size = static_cast<int>(text.size());
    int i = 0;
    while (i < size) {
        const int first = i;
        int end = i;
        while (end < size && text[end] != '\r')
            ++end;
        const int last = end - 1;
        // Characters that no span covers keep colour 0. An empty line gives an empty run list but
        // is still added, so that the index stays the line number.
        std::vector<COLORREF> colours(static_cast<std::size_t>(end - first), 0);
        for (const auto& span : spans) {
            // Both ends count: the character after a token takes its colour unless a later span covers it.
            const int from = std::max(span->m_start, first);
            const int to = std::min(span->m_end, last);
            for (int c = from; c <= to; ++c)
                colours[static_cast<std::size_t>(c - first)] = span->m_textColour;
        }
        // Neighbours of equal colour merge: in "ab c" with one span from 0 to 2, the runs are 0 to
        // 2 in the span's colour and 3 to 3 in colour 0.
        std::vector<ColourRun> runs;
        for (int c = 0; c < static_cast<int>(colours.size()); ++c) {
            if (!runs.empty() && runs.back().colour == colours[static_cast<std::size_t>(c)] && runs.back().last == c - 1)
                runs.back().last = c;
            else
                runs.push_back({c, c, colours[static_cast<std::size_t>(c)]});
        }
        lines.push_back(std::move(runs));
        i = end;
        // CR LF counts as one line end, and so does a CR alone; an LF alone stays a character of
        // its line.
        if (i < size && text[i] == '\r') {
            ++i;
            if (i < size && text[i] == '\n')
                ++i;
        }
    }
    return lines;
}

void CKVRichEdit::UpdateColours()
{
    m_lineRuns.clear();
    std::string text = GetText();
    // Lower-casing works byte by byte and keeps the length, so positions in this copy also fit the
    // text on screen.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    CColourSpanList spans;
    switch (m_owner ? m_owner->GetKind() : -1) {
    case CInstCode::kAssembler: {
        std::int32_t sizes[4] = {};
        CStringArray labelNames;
        CArray<std::uint16_t> labelOffsets;
        // The sizing pass has to come first: it fills the label names and offsets that the
        // colouring call takes.
        SizeAssemblerSource(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], labelNames, labelOffsets);
        ColourAssemblerSource(text, spans, labelNames, labelOffsets);
        break;
    }
    case CInstCode::kCode:
        ColourCodeSource(text, spans);
        break;
    case CInstCode::kEvents:
        ColourEventSource(text, spans);
        break;
    default:
        break;
    }
    m_lineRuns = BuildLineRuns(text, spans);
    if (IsCreated())
        Invalidate();
}

void CKVRichEdit::DrawLineText(DeviceContext& dc, POINT& origin, const RECT& clip, int line)
{
    // Without spans there are no runs at all, and a final empty line has none either; the base
    // class draws such lines.
    if (line >= static_cast<int>(m_lineRuns.size())) {
        CCrystalEditView::DrawLineText(dc, origin, clip, line);
        return;
    }
    LOGFONT font = GetFont();
    font.lfWeight = GetBold(COLORINDEX_NORMALTEXT) ? 700 : 400;
    font.lfItalic = GetItalic(COLORINDEX_NORMALTEXT);
    dc.SelectFont(font);
    dc.SetBkColor(GetColor(COLORINDEX_BKGND));
    const std::string chars = GetLineChars(line);
    for (const ColourRun& run : m_lineRuns[static_cast<std::size_t>(line)]) {
        dc.SetTextColor(run.colour);
        const int count = std::min(run.last + 1, static_cast<int>(chars.size())) - run.first;
        DrawLineHelper(dc, origin, clip, COLORINDEX_NORMALTEXT, chars, run.first, count, {run.first, line});
    }
}

void CKVRichEdit::OnOwnerTextChanged()
{
    if (m_owner)
        m_owner->OnTextChanged();
}

} // namespace korvane
