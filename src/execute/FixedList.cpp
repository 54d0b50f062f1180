/*
 * Turns the text of StaticList.txt into menu entries, and produces the default text for a new
 * file. Reading goes from ReadFixedList through ParseFixedList, which finds the marker line, then
 * walks the lines with one index that submenus move on as well. EntryMaker builds the single
 * entries and SubmenuCount decodes the count lines. Lines are views into the caller's text, while
 * entries hold their own strings, so a list may outlive the text it came from.
 */
#include "execute/FixedList.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "engine/Codec.h"
#include "engine/Text.h"
#include "platform/DataFiles.h"
#include "platform/FileSystem.h"

namespace velmor::execute {

namespace {

// The default list, line by line, in UTF-8.
constexpr std::string_view kDefaultLines[] = {
    "//----------------------------------------------------------------------------",
    "//",
    "// Velmor 固定リストファイル Ver4.00",
    "// （入力欄をダブルクリックすると出現します）",
    "// 必要ない方は、ファイル名を変えるなどして読み込ませないでおくと、多少早くなります。",
    "//",
    "// 項目の数を増減すると、リスト自体の数が増減します。",
    "//（固定リストの各項目数を自由に選べます）",
    "//",
    "// -                                ... 傍線をメニューに登録します。",
    "// +?;○○○ (?:数字 ○○○:文字列) ... 下位？文字分をサブメニュー表示します。",
    "// 文字列中「：」（全角コロン）がある場合、それより前の部分をコメントとします。",
    "//",
    "// ※サブリスト中に 「+」 特殊記号項目 は適用されません。",
    "// 　「-」は適用されます。",
    "//",
    "// \\ / : * ? \" < > | は、Windows上でファイル名に使用できませんので、ご注意下さい。",
    "// （固定リストには登録する事が出来ますが、名前変更時にはじかれます。）",
    "//----------------------------------------------------------------------------",
    "",
    "[固定リスト]",
    "+9;連続置換",
    " .>.",
    "-",
    "括弧消去1\t：[>(>{>|]>)>}>",
    "括弧消去2\t：「>『>【>（>|」>』>】>）>",
    "-",
    "全角を半角\t：（>(|）>)",
    "全角を半角\t：「>[|」>]",
    "半角を全角\t：(>（|)>）",
    "半角を全角\t：[>「|]>」",
    "-",
    "+5;連番(SC)",
    "基本\t：SC(スイッチ,開始,桁,増加,文字列)",
    "文字列連番\t：SC(WSN,1,3,1,)",
    "ファイル名連番\t：SC(FSN,1,3,1,)",
    "フォルダ名連番\t：SC(DSN,1,3,1,)",
    "相対名連番\t：SC(dSN,1,3,1,)",
    "+7;英字連番",
    "1桁開始\t：SC(WSE,1,0,0,文字列)",
    "2桁開始\t：SC(WSE,27,0,0,文字列)",
    "3桁開始\t：SC(WSE,703,0,0,文字列)",
    "-",
    "1桁開始（小）\t：SC(WSe,1,0,0,文字列)",
    "2桁開始（小）\t：SC(WSe,27,0,0,文字列)",
    "3桁開始（小）\t：SC(WSe,703,0,0,文字列)",
    "+4;挿入(IN)",
    "基本\t\t：IN(w,位置,文字列)",
    "先頭追加\t：IN(w,TOP,文字列)",
    "末尾追加\t：IN(w,END,文字列)",
    "文字列後\t：IN(w, ,文字列)",
    "+5;削除(DC)",
    "基本\t\t：DC(開始,桁)",
    "先頭から文字数\t：DC(TOP,文字数)",
    "末尾から文字数\t：DC(文字数,END)",
    "先頭から文字まで\t：DC(TOP,文字)",
    "末尾から文字まで\t：DC(文字,END)",
    "+1;置換(EX)",
    "EX(置換前,置換後)",
    "+5;拡張子(ET)",
    "追加\t：ET(A,拡張子)",
    "変更\t：ET(E,拡張子)",
    "削除\t：ET(D)",
    "大文字\t：ET(B)",
    "小文字\t：ET(S)",
    "+2;日付(DT)",
    "前方追加\t：DT(T,yymmdd_)",
    "後方追加\t：DT(B,_yymmdd)",
    "+7;全半角(CC)",
    "半→全\t\t：CC(A)",
    "全→半\t\t：CC(B)",
    "カ→ひ\t\t：CC(C)",
    "ひ→カ\t\t：CC(D)",
    "全英→半英\t：CC(E)",
    "全数→半数\t：CC(F)",
    "半カ→全カ\t：CC(ACBD)",
    "+4;特殊(SP)",
    "大文字\t\t：SP(B)",
    "小文字\t\t：SP(S)",
    "先頭大文字\t：SP(T)",
    "区切り整形\t：SP(E)",
    "-",
    "+7;英数連続置換",
    "a>A|b>B|c>C|d>D|e>E|f>F|g>G|h>H|i>I|j>J|k>K|l>L|m>M",
    "n>N|o>O|p>P|q>Q|r>R|s>S|t>T|u>U|v>V|w>W|x>X|y>Y|z>Z",
    "A>a|B>b|C>c|D>d|E>e|F>f|G>g|H>h|I>i|J>j|K>k|L>l|M>m",
    "N>n|O>o|P>p|Q>q|R>r|S>s|T>t|U>u|V>v|W>w|X>x|Y>y|Z>z",
    "1>2>3>4>5>6>7>8>9>0>",
    "１>1|２>2|３>3|４>4|５>5|６>6|７>7|８>8|９>9|０>0",
    "1>１|2>２|3>３|4>４|5>５|6>６|7>７|8>８|9>９|0>０",
    "+4;英大小文字連続置換",
    "Ａ>ａ>a|Ｂ>ｂ>b|Ｃ>ｃ>c|Ｄ>ｄ>d|Ｅ>ｅ>e|Ｆ>ｆ>f|Ｇ>ｇ>g|",
    "Ｈ>ｈ>h|Ｉ>ｉ>i|Ｊ>ｊ>j|Ｋ>ｋ>k|Ｌ>ｌ>l|Ｍ>ｍ>m|Ｎ>ｎ>n|",
    "Ｏ>ｏ>o|Ｐ>ｐ>p|Ｑ>ｑ>q|Ｒ>ｒ>r|Ｓ>ｓ>s|Ｔ>ｔ>t|Ｕ>ｕ>u|",
    "Ｖ>ｖ>v|Ｗ>ｗ>w|Ｘ>ｘ>x|Ｙ>ｙ>y|Ｚ>ｚ>z",
    "-",
    "+8;括弧",
    "[]",
    "()",
    "{}",
    "「」",
    "『』",
    "【】",
    "《》",
    "（）",
    "-",
    "Velmor",
    "ヴェルモ",
};

// Builds entries from lines in the names' scheme. The full-width colon is converted once here, so
// that each line is searched for the bytes it would really hold in that scheme.
class EntryMaker {
  public:
    explicit EntryMaker(engine::Scheme scheme)
        : scheme_(scheme), colon_(engine::FromUtf8("：", scheme)) {}

    FixedListEntry Item(std::string_view line) const {
        FixedListEntry item;
        item.label = line;
        const std::size_t tab = line.find('\t');
        // Without a TAB, find gives npos and substr takes the whole line, so left equals label and
        // right stays empty.
        item.left = line.substr(0, tab);
        if (tab != std::string_view::npos) {
            const std::string_view rest = line.substr(tab);
            // A line ending in TABs has nothing after them: find_first_not_of gives npos, which
            // min turns into the size, so substr yields an empty text instead of throwing.
            item.right = rest.substr(std::min(rest.find_first_not_of('\t'), rest.size()));
        }
        // The position is 1-based and 0 means not found, hence the - 1 below. In UTF-8, "基本\t：SC("
        // has the colon at 8 (6 bytes of text, 1 TAB), so the value starts at index 8 - 1 + 3 =
        // 10, at "SC(". The right column, by contrast, keeps the colon.
        const engine::Pos colon = engine::FindText(line, colon_, scheme_);
        item.value =
            colon > 0 ? line.substr(static_cast<std::size_t>(colon) - 1 + colon_.size()) : line;
        return item;
    }

    static FixedListEntry Separator() {
        FixedListEntry separator;
        separator.kind = FixedListEntry::Kind::Separator;
        return separator;
    }

  private:
    engine::Scheme scheme_;
    std::string colon_;
};

// The N of a count line "+N;title"; nothing when N is not a decimal number.
std::optional<std::size_t> SubmenuCount(std::string_view line) {
    const std::size_t semicolon = line.find(';');
    // A semicolon at index 1 is "+;title", with no digits between. The first possible count is one
    // digit, as in "+9;title", where it stands at index 2.
    if (semicolon == std::string_view::npos || semicolon < 2) {
        return std::nullopt;
    }
    const std::string_view digits = line.substr(1, semicolon - 1);
    std::size_t count = 0;
    // from_chars takes no sign or leading space for an unsigned type and reports a number too
    // large for size_t as an error. Checking end as well refuses trailing characters, as in
    // "+5x;title". "+0;title" passes and gives an empty submenu.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

FixedList ParseFixedList(std::string_view text, engine::Scheme scheme) {
    FixedList list;
    const std::vector<std::string_view> lines = engine::SplitLines(text);
    const std::string marker = engine::FromUtf8("[固定リスト]", scheme);
    std::size_t i = 0;
    // The marker has to match the whole line, so one with a trailing space is passed over. Empty
    // lines before it do not end anything.
    while (i < lines.size() && lines[i] != marker) {
        ++i;
    }
    const EntryMaker make(scheme);
    // Steps over the marker. When none was found, i is already lines.size() and the loop does not
    // run. The test for an empty line also makes line.front() below valid.
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string_view line = lines[i];
        // Compared as a whole line: "-" followed by other text becomes an ordinary item.
        if (line == "-") {
            list.entries.push_back(EntryMaker::Separator());
        } else if (line.front() != '+') {
            list.entries.push_back(make.Item(line));
        } else if (const std::optional<std::size_t> count = SubmenuCount(line)) {
            FixedListEntry submenu;
            submenu.kind = FixedListEntry::Kind::Submenu;
            submenu.label = line.substr(line.find(';') + 1);
            // Moves the outer index too, so the loop goes on behind the submenu. After "+2;日付(DT)"
            // the next two lines become its entries and the line after them is read at the top
            // level again. A count larger than the lines left takes what there is, and a nested
            // "+N;title" is not interpreted.
            for (std::size_t taken = 0; taken < *count && i + 1 < lines.size(); ++taken) {
                ++i;
                submenu.entries.push_back(lines[i] == "-" ? EntryMaker::Separator()
                                                          : make.Item(lines[i]));
            }
            list.entries.push_back(std::move(submenu));
        } else {
            // i counts from 0, the reported line number from 1. The entries gathered so far stay
            // in the list, so a caller has to look at error to know that it is incomplete.
            list.error = FixedListError{i + 1, std::string(line)};
            break;
        }
    }
    return list;
}

// The lines are joined in UTF-8 and converted in one go at the end, so the line ends pass through
// the conversion too.
std::string DefaultFixedListText(engine::Scheme scheme) {
    std::string text;
    for (const std::string_view line : kDefaultLines) {
        text += line;
        text += "\r\n";
    }
    return engine::FromUtf8(text, scheme);
}

std::string FixedListPath(const std::string& dataFolder) {
    return dataFolder + "/" + kFixedListFileName;
}

std::optional<FixedList> ReadFixedList(const std::string& dataFolder, engine::Scheme scheme,
                                       int& error) {
    error = 0;
    // An empty folder would make the path "/StaticList.txt", in the root folder; it counts as
    // having no list instead.
    if (dataFolder.empty()) {
        return std::nullopt;
    }
    std::string text;
    if (const int read = platform::ReadWholeFile(FixedListPath(dataFolder), text); read != 0) {
        // No file there, also when the data folder is no folder at all.
        error = read == ENOENT || read == ENOTDIR ? 0 : read;
        return std::nullopt;
    }
    // A bad count line is not a read failure: error stays 0 and the problem is found in the
    // returned list's own error field.
    return ParseFixedList(text, scheme);
}

int CreateFixedList(const std::string& dataFolder, engine::Scheme scheme) {
    // Refused before anything is made, for the same reason as in ReadFixedList, but here as an
    // error, since the user asked for a file.
    if (dataFolder.empty()) {
        return EINVAL;
    }
    if (const int made = platform::MakeFolders(dataFolder); made != 0) {
        return made;
    }
    return platform::WriteNewFile(FixedListPath(dataFolder), DefaultFixedListText(scheme));
}

}  // namespace velmor::execute
