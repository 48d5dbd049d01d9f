/*
 * Compares and matches text by French rules, both for strings in memory and for UTF-8 bytes. Two
 * readers offer the same interface over UTF-16 and UTF-8, and one comparison template runs on
 * either, so both encodings get the same order. Where code points differ, the template looks up
 * their weights and lets base letters decide before accents, and accents before case. LIKE
 * matching stands apart: it ignores case but uses no weights, so accents count and a ligature does
 * not match its two letters.
 */
#include "db/FrenchText.h"

#include <array>
#include <cstdint>

namespace db {
namespace {

// Collation weights of one code point: the base letter (case and accents folded), the accent and the
// case. A ligature (œ, æ, ß) expands to two primaries.
struct Weights {
    char32_t primary = 0;
    char32_t expansion = 0; // second primary of a ligature, 0 otherwise
    // 0 without accent, 1 to 8 from AccentRank, 9 for a ligature, which puts oe before œ.
    std::uint8_t accent = 0;
    std::uint8_t upper = 0;
};

// Orders the accents on one base letter: é comes before è, and è before ê. Marks not listed share
// the last rank.
std::uint8_t AccentRank(char16_t combining) {
    switch (combining) {
    case 0x0301:
        return 1; // acute
    case 0x0300:
        return 2; // grave
    case 0x0302:
        return 3; // circumflex
    case 0x0308:
        return 4; // diaeresis
    case 0x0327:
        return 5; // cedilla
    case 0x0303:
        return 6; // tilde
    case 0x030A:
        return 7; // ring
    default:
        return 8;
    }
}

Weights ComputeWeights(char32_t cp) {
    Weights w;
    // A QChar holds 16 bits, so a code point beyond them is its own primary, without accent or
    // case.
    if (cp >= 0x10000) {
        w.primary = cp;
        return w;
    }
    const QChar c(static_cast<char16_t>(cp));
    // Set before the switch because the ligature cases return from it; Œ and œ differ only by this
    // weight.
    w.upper = c.isUpper() ? 1 : 0;
    switch (cp) {
    case 0x0152:
    case 0x0153:
        w.primary = 'O';
        w.expansion = 'E';
        w.accent = 9;
        return w; // Œ œ
    case 0x00C6:
    case 0x00E6:
        w.primary = 'A';
        w.expansion = 'E';
        w.accent = 9;
        return w; // Æ æ
    case 0x00DF:
        w.primary = 'S';
        w.expansion = 'S';
        w.accent = 9;
        return w; // ß
    default:
        break;
    }
    QChar base = c;
    // é decomposes into e and U+0301, which gives primary E and accent 1. The letter test leaves a
    // symbol such as ≠ as it is.
    if (c.decompositionTag() == QChar::Canonical) {
        const QString d = c.decomposition();
        if (d.size() >= 2 && d.at(0).isLetter()) {
            base = d.at(0);
            w.accent = AccentRank(d.at(1).unicode());
        }
    }
    w.primary = base.isLetter() ? base.toUpper().unicode() : base.unicode();
    return w;
}

// Weights of the code points below 0x250 (Latin-1 and Latin Extended), computed once.
const std::array<Weights, 0x250>& WeightTable() {
    // The language runs this initialiser once, on first use, even when several threads arrive
    // together.
    static const std::array<Weights, 0x250> table = [] {
        std::array<Weights, 0x250> t{};
        for (char32_t cp = 0; cp < t.size(); ++cp) {
            t[cp] = ComputeWeights(cp);
        }
        return t;
    }();
    return table;
}

Weights WeightsOf(char32_t cp) {
    const auto& table = WeightTable();
    return cp < table.size() ? table[cp] : ComputeWeights(cp);
}

// Reads code points from UTF-16 text.
class Utf16Reader {
public:
    Utf16Reader(const char16_t* text, qsizetype size) : p_(text), end_(text + size) {}
    bool AtEnd() const { return p_ == end_; }
    // Must not be called at the end. A surrogate without its partner reads as itself.
    char32_t Peek() const {
        const char16_t u = *p_;
        if (QChar::isHighSurrogate(u) && p_ + 1 < end_ && QChar::isLowSurrogate(p_[1])) {
            return QChar::surrogateToUcs4(u, p_[1]);
        }
        return u;
    }
    void Advance() { p_ += (Peek() >= 0x10000) ? 2 : 1; }

private:
    const char16_t* p_;
    const char16_t* end_;
};

// Reads code points from UTF-8 text (as SQLite hands it over); a bad byte reads as itself.
class Utf8Reader {
public:
    Utf8Reader(const unsigned char* text, int size) : p_(text), end_(text + size) {}
    bool AtEnd() const { return p_ == end_; }
    // Must not be called at the end. It also leaves in length_ the number of bytes read, for
    // Advance().
    char32_t Peek() const {
        length_ = 1;
        const unsigned char b = *p_;
        if (b < 0x80) {
            return b;
        }
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (extra == 0 || end_ - p_ <= extra) {
            return b;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9, C3 gives 3, then (3 << 6) |
        // 0x29 is 0xE9, é.
        char32_t cp = b & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p_[i] & 0xC0) != 0x80) {
                return b;
            }
            cp = (cp << 6) | (p_[i] & 0x3F);
        }
        // Set only after every continuation byte has been checked, so a broken sequence advances
        // by a single byte.
        length_ = extra + 1;
        return cp;
    }
    void Advance() {
        Peek();
        p_ += length_;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    mutable int length_ = 1;
};

int Sign(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares level by level: base letters first; at equal base letters the first accent difference,
// then the first case difference, then the code points (only when case counts).
template <class Reader> int Compare(Reader a, Reader b, bool caseSensitive) {
    int accentDiff = 0;
    int caseDiff = 0;
    int codeDiff = 0;
    char32_t pendingA = 0; // second primary of a ligature still to compare
    char32_t pendingB = 0;
    while (true) {
        // The pending half of a ligature still counts as text: œ against o is not finished on the
        // left, so o comes first.
        const bool endA = pendingA == 0 && a.AtEnd();
        const bool endB = pendingB == 0 && b.AtEnd();
        if (endA || endB) {
            if (endA != endB) {
                // The length decides before any accent seen so far: côte comes before cotes.
                return endA ? -1 : 1;
            }
            break;
        }
        char32_t pa, pb;
        if (pendingA != 0 || pendingB != 0) {
            // Inside a ligature: compare the expansion against the other side's next primary.
            Weights wa, wb;
            if (pendingA != 0) {
                pa = pendingA;
                pendingA = 0;
            } else {
                wa = WeightsOf(a.Peek());
                a.Advance();
                pa = wa.primary;
                pendingA = wa.expansion;
            }
            if (pendingB != 0) {
                pb = pendingB;
                pendingB = 0;
            } else {
                wb = WeightsOf(b.Peek());
                b.Advance();
                pb = wb.primary;
                pendingB = wb.expansion;
            }
            if (pa != pb) {
                return pa < pb ? -1 : 1;
            }
            continue;
        }
        const char32_t ca = a.Peek();
        const char32_t cb = b.Peek();
        a.Advance();
        b.Advance();
        // Identical code points need no weights, and a ligature on both sides needs no expansion.
        if (ca == cb) {
            continue;
        }
        const Weights wa = WeightsOf(ca);
        const Weights wb = WeightsOf(cb);
        if (wa.primary != wb.primary) {
            return wa.primary < wb.primary ? -1 : 1;
        }
        // For œ against oe, this round matches O with O and leaves E pending; the next one
        // compares it with the e.
        pendingA = wa.expansion;
        pendingB = wb.expansion;
        // Only the first accent difference from the left counts. For coté against côte, o before ô
        // gives -1 and the later é against e changes nothing, so coté comes first.
        if (accentDiff == 0 && wa.accent != wb.accent) {
            accentDiff = wa.accent < wb.accent ? -1 : 1;
        }
        if (caseDiff == 0 && wa.upper != wb.upper) {
            caseDiff = wa.upper < wb.upper ? -1 : 1;
        }
        if (codeDiff == 0) {
            // The code points are unsigned; without the wider signed type a negative difference
            // would wrap.
            codeDiff = Sign(static_cast<long long>(ca) - static_cast<long long>(cb));
        }
    }
    if (accentDiff != 0) {
        return accentDiff;
    }
    // Accents have already been decided, so without case e equals E but not é.
    if (!caseSensitive) {
        return 0;
    }
    // Lower case comes first. The code points separate letters with equal weights, such as ă and
    // ą, both A with accent rank 8.
    return caseDiff != 0 ? caseDiff : codeDiff;
}

} // namespace

// Accents are kept (é gives É). The result can be longer than the text, as ß becomes SS.
QString FrenchUpper(const QString& text) {
    return text.toUpper();
}

QString FrenchLower(const QString& text) {
    return text.toLower();
}

int FrenchCompare(const QString& a, const QString& b, bool caseSensitive) {
    return Compare(Utf16Reader(reinterpret_cast<const char16_t*>(a.utf16()), a.size()),
                   Utf16Reader(reinterpret_cast<const char16_t*>(b.utf16()), b.size()), caseSensitive);
}

// The sizes are in bytes, and the texts need no terminating zero.
int FrenchCompareUtf8(const void* a, int sizeA, const void* b, int sizeB, bool caseSensitive) {
    return Compare(Utf8Reader(static_cast<const unsigned char*>(a), sizeA),
                   Utf8Reader(static_cast<const unsigned char*>(b), sizeB), caseSensitive);
}

namespace {

bool SameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Matches the rest of the pattern against the whole rest of the text, recursing only after a %.
bool LikeFrom(const QChar* p, const QChar* pEnd, const QChar* s, const QChar* sEnd, QChar escape) {
    while (p != pEnd) {
        QChar c = *p;
        // Tested before the wildcards, so that an escaped one is literal: with ! as escape, 50!%
        // matches only 50%. An escape that ends the pattern stands for itself.
        if (!escape.isNull() && c == escape && p + 1 != pEnd) {
            ++p;
            if (s == sEnd || !SameLetter(*p, *s)) {
                return false;
            }
            ++p;
            ++s;
            continue;
        }
        if (c == u'%') {
            // A run of % means the same as one; skipping it avoids a level of recursion for each
            // sign.
            while (p != pEnd && *p == u'%') {
                ++p;
            }
            if (p == pEnd) {
                return true;
            }
            // Tries each place where the rest could start. For du%t against Dupontet, the first t
            // fails because text remains after it, and the last one succeeds.
            for (const QChar* t = s; t <= sEnd; ++t) {
                if (LikeFrom(p, pEnd, t, sEnd, escape)) {
                    return true;
                }
            }
            return false;
        }
        if (s == sEnd) {
            return false;
        }
        if (c != u'_' && !SameLetter(c, *s)) {
            return false;
        }
        ++p;
        ++s;
    }
    // With the pattern used up, text left over means no match.
    return s == sEnd;
}

} // namespace

bool FrenchLike(const QString& pattern, const QString& text, QChar escape) {
    return LikeFrom(pattern.constData(), pattern.constData() + pattern.size(), text.constData(),
                    text.constData() + text.size(), escape);
}

} // namespace db
