#include "engine/CharTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/Codec.h"

namespace velmor::engine {

namespace {

constexpr std::size_t kTableCount = 10;

// A key of up to seven bytes packed with its length in the top byte, so that keys of
// different lengths never collide and a lookup needs no allocation. The longest key, a
// half-width kana with its sound mark in UTF-8, is six bytes.
constexpr std::size_t kMaxKeyBytes = 7;

std::optional<std::uint64_t> PackKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) {
        return std::nullopt;
    }
    std::uint64_t packed = key.size();
    for (const char c : key) {
        packed = (packed << 8) | static_cast<unsigned char>(c);
    }
    // Shift the length byte to the top whatever the key's length.
    return packed << (8 * (kMaxKeyBytes - key.size()));
}

// A width pair: count consecutive code points from half map one to one onto those from full.
struct WidthRange {
    char16_t half;
    char16_t full;
    int count;
};

constexpr std::array<WidthRange, 2> kLatinWidth{{
    {u'a', u'ａ', 26},
    {u'A', u'Ａ', 26},
}};
constexpr std::array<WidthRange, 1> kDigitWidth{{{u'0', u'０', 10}}};
constexpr std::array<WidthRange, 1> kSpaceWidth{{{u' ', u'\u3000', 1}}};

struct Forbidden {
    char16_t key;
    char16_t value;
};

constexpr std::array<Forbidden, 9> kForbidden{{
    {u'\\', u'￥'},
    {u'/', u'／'},
    {u':', u'：'},
    {u'*', u'＊'},
    {u'?', u'？'},
    {u'"', u'”'},
    {u'<', u'＜'},
    {u'>', u'＞'},
    {u'|', u'｜'},
}};

// One kana in its half-width form (a letter and, for voiced sounds, its sound mark) and as
// full-width katakana. The hiragana lies a fixed distance below the katakana.
struct Kana {
    char16_t half;
    char16_t mark;
    char16_t katakana;
};

constexpr char16_t kNoMark = 0;
constexpr char16_t kVoiced = u'ﾞ';
constexpr char16_t kSemiVoiced = u'ﾟ';
constexpr char16_t kKatakanaToHiragana = u'ア' - u'あ';

// clang-format off
constexpr std::array<Kana, 80> kKana{{
    {u'ｱ', kNoMark, u'ア'}, {u'ｲ', kNoMark, u'イ'}, {u'ｳ', kNoMark, u'ウ'},
    {u'ｴ', kNoMark, u'エ'}, {u'ｵ', kNoMark, u'オ'},
    {u'ｶ', kNoMark, u'カ'}, {u'ｷ', kNoMark, u'キ'}, {u'ｸ', kNoMark, u'ク'},
    {u'ｹ', kNoMark, u'ケ'}, {u'ｺ', kNoMark, u'コ'},
    {u'ｻ', kNoMark, u'サ'}, {u'ｼ', kNoMark, u'シ'}, {u'ｽ', kNoMark, u'ス'},
    {u'ｾ', kNoMark, u'セ'}, {u'ｿ', kNoMark, u'ソ'},
    {u'ﾀ', kNoMark, u'タ'}, {u'ﾁ', kNoMark, u'チ'}, {u'ﾂ', kNoMark, u'ツ'},
    {u'ﾃ', kNoMark, u'テ'}, {u'ﾄ', kNoMark, u'ト'},
    {u'ﾅ', kNoMark, u'ナ'}, {u'ﾆ', kNoMark, u'ニ'}, {u'ﾇ', kNoMark, u'ヌ'},
    {u'ﾈ', kNoMark, u'ネ'}, {u'ﾉ', kNoMark, u'ノ'},
    {u'ﾊ', kNoMark, u'ハ'}, {u'ﾋ', kNoMark, u'ヒ'}, {u'ﾌ', kNoMark, u'フ'},
    {u'ﾍ', kNoMark, u'ヘ'}, {u'ﾎ', kNoMark, u'ホ'},
    {u'ﾏ', kNoMark, u'マ'}, {u'ﾐ', kNoMark, u'ミ'}, {u'ﾑ', kNoMark, u'ム'},
    {u'ﾒ', kNoMark, u'メ'}, {u'ﾓ', kNoMark, u'モ'},
    {u'ﾔ', kNoMark, u'ヤ'}, {u'ﾕ', kNoMark, u'ユ'}, {u'ﾖ', kNoMark, u'ヨ'},
    {u'ﾗ', kNoMark, u'ラ'}, {u'ﾘ', kNoMark, u'リ'}, {u'ﾙ', kNoMark, u'ル'},
    {u'ﾚ', kNoMark, u'レ'}, {u'ﾛ', kNoMark, u'ロ'},
    {u'ﾜ', kNoMark, u'ワ'}, {u'ｦ', kNoMark, u'ヲ'}, {u'ﾝ', kNoMark, u'ン'},

    {u'ｧ', kNoMark, u'ァ'}, {u'ｨ', kNoMark, u'ィ'}, {u'ｩ', kNoMark, u'ゥ'},
    {u'ｪ', kNoMark, u'ェ'}, {u'ｫ', kNoMark, u'ォ'},
    {u'ｬ', kNoMark, u'ャ'}, {u'ｭ', kNoMark, u'ュ'}, {u'ｮ', kNoMark, u'ョ'},
    {u'ｯ', kNoMark, u'ッ'},

    {u'ｶ', kVoiced, u'ガ'}, {u'ｷ', kVoiced, u'ギ'}, {u'ｸ', kVoiced, u'グ'},
    {u'ｹ', kVoiced, u'ゲ'}, {u'ｺ', kVoiced, u'ゴ'},
    {u'ｻ', kVoiced, u'ザ'}, {u'ｼ', kVoiced, u'ジ'}, {u'ｽ', kVoiced, u'ズ'},
    {u'ｾ', kVoiced, u'ゼ'}, {u'ｿ', kVoiced, u'ゾ'},
    {u'ﾀ', kVoiced, u'ダ'}, {u'ﾁ', kVoiced, u'ヂ'}, {u'ﾂ', kVoiced, u'ヅ'},
    {u'ﾃ', kVoiced, u'デ'}, {u'ﾄ', kVoiced, u'ド'},
    {u'ﾊ', kVoiced, u'バ'}, {u'ﾋ', kVoiced, u'ビ'}, {u'ﾌ', kVoiced, u'ブ'},
    {u'ﾍ', kVoiced, u'ベ'}, {u'ﾎ', kVoiced, u'ボ'},

    {u'ﾊ', kSemiVoiced, u'パ'}, {u'ﾋ', kSemiVoiced, u'ピ'}, {u'ﾌ', kSemiVoiced, u'プ'},
    {u'ﾍ', kSemiVoiced, u'ペ'}, {u'ﾎ', kSemiVoiced, u'ポ'},
}};
// clang-format on

// The nine bytes file names may not contain, for the quick test that most names pass.
constexpr std::array<bool, 256> kIsForbiddenByte = [] {
    std::array<bool, 256> is{};
    for (const auto& f : kForbidden) {
        is[f.key] = true;
    }
    return is;
}();

}  // namespace

struct CharTables::Impl {
    struct Row {
        std::uint64_t key;
        std::string value;
    };

    explicit Impl(Scheme scheme);

    void Add(Table table, std::u16string_view key, std::u16string_view value);
    void AddBothWays(Table table, std::u16string_view half, std::u16string_view full);

    Scheme scheme;
    std::array<std::vector<Row>, kTableCount> tables;
};

CharTables::Impl::Impl(Scheme s) : scheme(s) {
    for (const auto& range : kLatinWidth) {
        for (int i = 0; i < range.count; ++i) {
            const char16_t half = static_cast<char16_t>(range.half + i);
            const char16_t full = static_cast<char16_t>(range.full + i);
            AddBothWays(Table::LatinWidth, {&half, 1}, {&full, 1});
        }
    }
    for (const auto& range : kDigitWidth) {
        for (int i = 0; i < range.count; ++i) {
            const char16_t half = static_cast<char16_t>(range.half + i);
            const char16_t full = static_cast<char16_t>(range.full + i);
            AddBothWays(Table::DigitWidth, {&half, 1}, {&full, 1});
        }
    }
    for (const auto& range : kSpaceWidth) {
        AddBothWays(Table::SpaceWidth, {&range.half, 1}, {&range.full, 1});
    }
    for (const auto& kana : kKana) {
        const std::u16string halfText =
            kana.mark == kNoMark ? std::u16string{kana.half} : std::u16string{kana.half, kana.mark};
        const std::u16string katakana{kana.katakana};
        const std::u16string hiragana{static_cast<char16_t>(kana.katakana - kKatakanaToHiragana)};
        Add(Table::HalfKanaToKatakana, halfText, katakana);
        Add(Table::HalfKanaToHiragana, halfText, hiragana);
        Add(Table::KatakanaToHalfKana, katakana, halfText);
        Add(Table::KatakanaToHiragana, katakana, hiragana);
        Add(Table::HiraganaToHalfKana, hiragana, halfText);
        Add(Table::HiraganaToKatakana, hiragana, katakana);
    }
    for (const auto& f : kForbidden) {
        Add(Table::ForbiddenChar, {&f.key, 1}, {&f.value, 1});
    }

    for (auto& rows : tables) {
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return a.key < b.key; });
        const auto same = std::adjacent_find(
            rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key == b.key; });
        if (same != rows.end()) {
            throw std::logic_error("conversion table holds a key twice");
        }
    }
}

void CharTables::Impl::Add(Table table, std::u16string_view key, std::u16string_view value) {
    const auto keyBytes = FromUtf16(key, scheme);
    auto valueBytes = FromUtf16(value, scheme);
    const auto packed = keyBytes ? PackKey(*keyBytes) : std::nullopt;
    if (!packed || !valueBytes) {
        throw std::logic_error("conversion table row not representable in the scheme");
    }
    tables[static_cast<std::size_t>(table)].push_back({*packed, std::move(*valueBytes)});
}

void CharTables::Impl::AddBothWays(Table table, std::u16string_view half,
                                   std::u16string_view full) {
    Add(table, half, full);
    Add(table, full, half);
}

CharTables::CharTables(Scheme scheme) : impl_(new Impl(scheme)) {}

const CharTables& CharTables::For(Scheme scheme) {
    // Never destroyed, so the tables stay usable while other statics are torn down at exit.
    if (scheme == Scheme::Cp932) {
        static const CharTables* const cp932 = new CharTables(Scheme::Cp932);
        return *cp932;
    }
    static const CharTables* const utf8 = new CharTables(Scheme::Utf8);
    return *utf8;
}

std::string_view CharTables::Lookup(Table table, std::string_view key) const {
    const auto packed = PackKey(key);
    if (!packed) {
        return {};
    }
    const auto& rows = impl_->tables[static_cast<std::size_t>(table)];
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), *packed,
                         [](const Impl::Row& row, std::uint64_t k) { return row.key < k; });
    if (it == rows.end() || it->key != *packed) {
        return {};
    }
    return it->value;
}

std::size_t CharTables::RowCount(Table table) const {
    return impl_->tables[static_cast<std::size_t>(table)].size();
}

std::string ReplaceForbiddenChars(std::string name, Scheme scheme) {
    // Nearly every name holds none of the nine bytes; those need no walk and no copy.
    if (std::none_of(name.begin(), name.end(),
                     [](char c) { return kIsForbiddenByte[static_cast<unsigned char>(c)]; })) {
        return name;
    }
    const auto& tables = CharTables::For(scheme);
    std::string out;
    out.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        const auto length = static_cast<std::size_t>(CharLength(name, i, scheme));
        const auto character = std::string_view(name).substr(i, length);
        // A multibyte character is kept whole, so a trail byte equal to one of the nine bytes
        // (the 0x5C of CP932 ソ) is never taken for one.
        const auto value =
            length == 1 ? tables.Lookup(Table::ForbiddenChar, character) : std::string_view();
        out += value.empty() ? character : value;
        i += length;
    }
    return out;
}

}  // namespace velmor::engine
