/*
 * Renders a CharacterLookup as the pane's HTML and as tab-separated text, and builds and parses
 * the two kinds of link the HTML holds. Both renderers walk the cards in the same order and share
 * RadicalText, ReadingRows and OccurrenceText, so a label changed in those helpers changes both
 * outputs. A link is a scheme, qwsearch: or qwchar:, followed by the hex code point; ParsePaneLink
 * reads back what PaneLinkTarget writes and returns nothing for any other address. Dictionary text
 * is escaped for attribute use before it goes into the HTML, so it is safe between tags as well.
 */
#include "core/panel_model/character_pane_text.h"

#include <charconv>

#include "core/encoding/codeconverter.h"
#include "core/encoding/html_escape.h"
#include "core/encoding/utf8.h"
#include "core/panel_model/decimal_text.h"

namespace quillwen {
namespace {

constexpr char kSearchScheme[] = "qwsearch:";
constexpr char kLookUpScheme[] = "qwchar:";

// The first two characters of CodePointLabel are dropped so that only the hex digits remain, as in
// "qwchar:660E".
std::string Hex(char32_t codePoint) { return CodePointLabel(codePoint).substr(2); }

// The pane puts text into attribute values as well as between tags.
std::string EscapeHtml(std::string_view text) { return HtmlEscaped(text, HtmlPlace::kAttribute); }

// Any target other than main text or annotations, kFullText among them, is named 全文.
std::u16string TargetName(SearchTarget target) {
  switch (target) {
    case SearchTarget::kMainText:
      return u"正文";
    case SearchTarget::kAnnotations:
      return u"注釈";
    default:
      return u"全文";
  }
}

std::string PagesText(int64_t pages) { return ToUtf8(DecimalText(pages)) + " 頁"; }

}  // namespace

std::string PaneLinkTarget(const PaneLink& link) {
  // Any kind other than kSearch gets the qwchar: scheme.
  return (link.kind == PaneLinkKind::kSearch ? kSearchScheme : kLookUpScheme) + Hex(link.codePoint);
}

std::optional<PaneLink> ParsePaneLink(std::string_view target) {
  PaneLink link;
  if (target.starts_with(kSearchScheme)) {
    link.kind = PaneLinkKind::kSearch;
    // sizeof counts the terminating null, hence the -1.
    target.remove_prefix(sizeof kSearchScheme - 1);
  } else if (target.starts_with(kLookUpScheme)) {
    link.kind = PaneLinkKind::kLookUp;
    target.remove_prefix(sizeof kLookUpScheme - 1);
  } else {
    return std::nullopt;
  }
  uint32_t value = 0;
  // With base 16, from_chars accepts upper- or lower-case digits but no sign and no 0x prefix. A
  // value too large for uint32_t also ends in an error.
  const auto [end, error] =
      std::from_chars(target.data(), target.data() + target.size(), value, 16);
  // The whole remainder must be hex digits, so "qwchar:660E" parses while "qwchar:" and
  // "qwchar:660E " do not. Values above 0x10FFFF, the last Unicode code point, are refused.
  if (target.empty() || error != std::errc() || end != target.data() + target.size() ||
      value > 0x10FFFF)
    return std::nullopt;
  link.codePoint = value;
  return link;
}

std::vector<std::pair<std::u16string, std::string>> ReadingRows(const CharacterEntry& entry) {
  // This table fixes the order of the reading rows in both renderers.
  static constexpr std::pair<const char16_t*, DictionaryField> kRows[] = {
      {u"音読み", DictionaryField::kJapaneseOn}, {u"訓読み", DictionaryField::kJapaneseKun},
      {u"ピンイン", DictionaryField::kMandarin}, {u"広東語", DictionaryField::kCantonese},
      {u"朝鮮語", DictionaryField::kHangul},     {u"ベトナム語", DictionaryField::kVietnamese},
      {u"中古音", DictionaryField::kTang},
  };
  std::vector<std::pair<std::u16string, std::string>> rows;
  for (const auto& [label, field] : kRows)
    if (!entry.Field(field).empty()) rows.emplace_back(label, entry.Field(field));
  return rows;
}

std::string RadicalText(const CharacterCard& card) {
  // A radical number of 0 gives no text at all, and so does a card with no entry.
  if (!card.entry || card.entry->radical == 0) return {};
  // The simplified form is shown only when the entry flags its radical as simplified and that form
  // is known; otherwise the full form is shown.
  const char32_t shown = card.entry->simplifiedRadical && card.radical.simplified != 0
                             ? card.radical.simplified
                             : card.radical.full;
  // If the chosen form is 0, the glyph is left out and the text begins at the bracket, as in
  // "（72）＋4画".
  std::string text = shown != 0 ? Utf8Of(shown) : std::string();
  // With full form 日, radical 72 and 4 residual strokes, the text is "日（72）＋4画".
  text += "（" + std::to_string(card.entry->radical);
  if (card.entry->simplifiedRadical) text += " 簡体";
  text += "）＋" + std::to_string(card.entry->residualStrokes) + "画";
  return text;
}

std::u16string OccurrenceText(const OccurrenceCount& count, SearchTarget target) {
  return TargetName(target) + u"で " + DecimalText(count.pages) + u" 頁、" +
         DecimalText(count.places) + u" 箇所";
}

std::string CharacterPaneHtml(const CharacterLookup& lookup, std::u16string_view notice) {
  std::string html = "<html><body>";
  if (!notice.empty()) {
    std::string text = EscapeHtml(ToUtf8(notice));
    // The notice is escaped first, and then each newline becomes <br>. The search resumes 4 bytes
    // on, past the inserted tag.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 4)
      text.replace(at, 1, "<br>");
    html += "<p style=\"color:#a00000\">" + text + "</p>";
  }
  // In the HTML the left-out note comes before the cards; CharacterPaneText puts it after them.
  if (lookup.leftOut > 0)
    html += "<p>選択の最初の " + std::to_string(kMaxPaneCharacters) + " 字を示します（" +
            std::to_string(lookup.leftOut) + " 字を省きました）。</p>";
  bool first = true;
  for (const CharacterCard& card : lookup.cards) {
    // An <hr> goes between cards only, never before the first one.
    if (!first) html += "<hr>";
    first = false;
    html += "<table cellspacing=\"0\" cellpadding=\"2\"><tr><td style=\"font-size:40pt\">" +
            EscapeHtml(Utf8Of(card.codePoint)) + "</td><td valign=\"middle\">" +
            CodePointLabel(card.codePoint);
    if (card.entry) {
      if (const std::string radical = RadicalText(card); !radical.empty())
        html += "<br>部首 " + EscapeHtml(radical);
      // A total stroke count of 0 is treated as unknown and not shown.
      if (card.entry->totalStrokes > 0)
        html += "<br>総画数 " + std::to_string(card.entry->totalStrokes);
    }
    html += "</td></tr></table>";
    if (card.entry) {
      html += "<table cellspacing=\"0\" cellpadding=\"1\">";
      for (const auto& [label, value] : ReadingRows(*card.entry))
        html += "<tr><td valign=\"top\"><b>" + ToUtf8(label) + "</b>&nbsp;</td><td>" +
                EscapeHtml(value) + "</td></tr>";
      html += "</table>";
      if (const std::string& definition = card.entry->Field(DictionaryField::kDefinition);
          !definition.empty())
        html += "<p>" + EscapeHtml(definition) + "</p>";
    } else {
      // With no entry, the fixed message is shown, plus the fault text when the entry was found
      // but damaged.
      html += "<p>" + ToUtf8(kNoDictionaryEntryMessage);
      if (card.entryFault) html += "<br>" + EscapeHtml(card.entryFault->Text());
      html += "</p>";
    }
    if (!card.variants.empty()) {
      html += "<p><b>異体字</b> ";
      for (const VariantMemberCount& member : card.variants) {
        const std::string character = EscapeHtml(Utf8Of(member.codePoint));
        // The card's own character is plain text; each other member is a qwchar: link that looks
        // that member up.
        html += member.codePoint == card.codePoint
                    ? character
                    : "<a href=\"" + PaneLinkTarget({PaneLinkKind::kLookUp, member.codePoint}) +
                          "\">" + character + "</a>";
        html += "&nbsp;" + PagesText(member.pages) + "　";
      }
      html += "</p>";
    }
    // The target name says which part of the pages was counted, as in "全文で 12 頁、34 箇所".
    html += "<p>" + ToUtf8(OccurrenceText(card.occurrences, lookup.target));
    if (card.withVariants)
      html += "<br>異体字を含めて " + ToUtf8(DecimalText(card.withVariants->pages)) + " 頁、" +
              ToUtf8(DecimalText(card.withVariants->places)) + " 箇所";
    // A search for a character the index does not hold would end in an error.
    if (card.indexed)
      html += "<br><a href=\"" + PaneLinkTarget({PaneLinkKind::kSearch, card.codePoint}) +
              "\">この字で検索</a>";
    html += "</p>";
  }
  return html + "</body></html>";
}

// Gives the same fields in the same order as the HTML, except that the definition is labelled 英語,
// variants have no links, the search link is left out and the left-out note comes last.
std::string CharacterPaneText(const CharacterLookup& lookup) {
  std::string text;
  for (const CharacterCard& card : lookup.cards) {
    text += Utf8Of(card.codePoint) + "\t" + CodePointLabel(card.codePoint) + "\n";
    if (card.entry) {
      if (const std::string radical = RadicalText(card); !radical.empty())
        text += "部首\t" + radical + "\n";
      if (card.entry->totalStrokes > 0)
        text += "総画数\t" + std::to_string(card.entry->totalStrokes) + "\n";
      for (const auto& [label, value] : ReadingRows(*card.entry))
        text += ToUtf8(label) + "\t" + value + "\n";
      if (const std::string& definition = card.entry->Field(DictionaryField::kDefinition);
          !definition.empty())
        text += "英語\t" + definition + "\n";
    } else {
      text += ToUtf8(kNoDictionaryEntryMessage) + "\n";
      if (card.entryFault) text += card.entryFault->Text() + "\n";
    }
    if (!card.variants.empty()) {
      text += "異体字\t";
      // A single space separates variants, with none before the first.
      for (size_t i = 0; i < card.variants.size(); ++i)
        text += (i > 0 ? " " : "") + Utf8Of(card.variants[i].codePoint) + " " +
                PagesText(card.variants[i].pages);
      text += "\n";
    }
    text += "出現\t" + ToUtf8(OccurrenceText(card.occurrences, lookup.target)) + "\n";
    if (card.withVariants)
      text += "異体字を含めて\t" + ToUtf8(DecimalText(card.withVariants->pages)) + " 頁、" +
              ToUtf8(DecimalText(card.withVariants->places)) + " 箇所\n";
    // An empty line ends every card, the last one included.
    text += "\n";
  }
  if (lookup.leftOut > 0)
    text += "最初の " + std::to_string(kMaxPaneCharacters) + " 字のみ（" +
            std::to_string(lookup.leftOut) + " 字を省きました）\n";
  return text;
}

}  // namespace quillwen
