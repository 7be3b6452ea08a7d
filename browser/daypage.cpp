#include "browser/daypage.h"

#include "browser/pagetext.h"

#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace Starwick {

using TextOps::Field;

namespace {

bool startsAt(QStringView text, qsizetype at, QLatin1String word, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return text.mid(at).startsWith(word, cs);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

qsizetype skipSpace(QStringView text, qsizetype at, ScanYield* pieces = nullptr)
{
    const qsizetype from = at;
    while (at < text.size() && text.at(at).isSpace()) {
        ++at;
        if (pieces && (at - from) % ScanYield::kPiece == 0)
            pieces->read(ScanYield::kPiece);
    }
    return at;
}

// Finds a marker at or after positions that only move forward, reusing the last answer while it
// still lies ahead: a page with many openers and no closer then costs one search, not one each.
class ForwardSearch
{
public:
    /// With `pieces`, a long search is read a piece at a time and tells it what was read.
    ForwardSearch(QStringView text, QString marker, ScanYield* pieces = nullptr)
        : m_text(text)
        , m_marker(std::move(marker))
        , m_pieces(pieces)
    {}

    qsizetype from(qsizetype at)
    {
        if (m_start < 0 || at < m_start || (m_found >= 0 && m_found < at)) {
            m_start = at;
            m_found = m_pieces ? FindFirst(m_text, {{m_marker, Qt::CaseInsensitive}}, at, *m_pieces)
                               : m_text.indexOf(m_marker, at, Qt::CaseInsensitive);
        }
        return m_found;
    }

private:
    QStringView m_text;
    QString m_marker;
    ScanYield* m_pieces;
    qsizetype m_start = -1;
    qsizetype m_found = -1;
};

// Elements whose content is not page text: their "<" and ">" are not tags.
const QLatin1String kRawTextElements[] = {QLatin1String("script"), QLatin1String("style"), QLatin1String("title"),
                                          QLatin1String("textarea")};
constexpr int kRawTextElementCount = 4;

int rawTextElement(QStringView name)
{
    for (int k = 0; k < kRawTextElementCount; ++k) {
        if (name.compare(kRawTextElements[k], Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

// The last ">" in `text`, or -1, read from the end a piece at a time.
qsizetype lastTagEnd(QStringView text, ScanYield& pieces)
{
    for (qsizetype end = text.size(); end > 0; end -= ScanYield::kPiece) {
        const qsizetype start = std::max<qsizetype>(0, end - ScanYield::kPiece);
        const qsizetype at = text.mid(start, end - start).lastIndexOf(u'>');
        if (at >= 0)
            return start + at;
        pieces.read(end - start);
    }
    return -1;
}

// The page without its comments and the content of its script and style elements, which text
// stripping would otherwise leave standing before the labels. An unclosed comment or element is
// kept as it stands.
QString withoutHiddenText(const QString& page, ScanYield& pieces)
{
    const QStringView text(page);
    const QLatin1String hidden[] = {QLatin1String("script"), QLatin1String("style")};
    ForwardSearch commentEnd(text, QStringLiteral("-->"), &pieces);
    ForwardSearch elementEnd[] = {{text, QStringLiteral("</script"), &pieces},
                                  {text, QStringLiteral("</style"), &pieces}};
    // A closer with no ">" anywhere after it ends nothing; knowing where the last ">" stands
    // answers that without a search per opener. Looked for once a closer is found.
    qsizetype lastGt = -2;
    QString out;
    qsizetype from = 0;
    qsizetype at = 0;
    qsizetype read = 0;
    while ((at = text.indexOf(u'<', at)) >= 0) {
        pieces.read(at - read);
        read = at;
        // Only "!" can begin a comment, and only a letter that folds to "s" a script or style
        // (the long s too, as the case-blind comparison folds it).
        const QChar next = at + 1 < text.size() ? text.at(at + 1) : QChar();
        qsizetype end = -1;
        if (next == u'!') {
            if (startsAt(text, at, QLatin1String("<!--"))) {
                const qsizetype close = commentEnd.from(at + 4);
                end = close < 0 ? -1 : close + 3;
            }
        } else if (next == u's' || next == u'S' || next == u'\u017F') {
            for (int k = 0; k < 2; ++k) {
                const qsizetype after = at + 1 + hidden[k].size();
                if (!startsAt(text, at + 1, hidden[k], Qt::CaseInsensitive) || after >= text.size())
                    continue;
                const QChar c = text.at(after);
                if (!c.isSpace() && c != u'>' && c != u'/')
                    continue;
                const qsizetype close = elementEnd[k].from(after);
                if (close >= 0 && lastGt == -2)
                    lastGt = lastTagEnd(text, pieces);
                const qsizetype gt = close < 0 || close > lastGt ? -1 : text.indexOf(u'>', close);
                end = gt < 0 ? -1 : gt + 1;
                break;
            }
        }
        if (end < 0) {
            ++at;
            continue;
        }
        if (from == 0)
            out.reserve(page.size());
        out.append(text.mid(from, at - from));
        from = at = read = end;
    }
    if (from == 0)
        return page; // nothing hidden: the page itself, shared rather than copied
    out.append(text.mid(from));
    return out;
}

const QLatin1String kNotPictures[] = {
    QLatin1String("mp4"), QLatin1String("m4v"),  QLatin1String("mov"),  QLatin1String("webm"),
    QLatin1String("ogv"), QLatin1String("ogg"),  QLatin1String("avi"),  QLatin1String("mkv"),
    QLatin1String("mpg"), QLatin1String("mpeg"), QLatin1String("wmv"),  QLatin1String("flv"),
    QLatin1String("3gp"), QLatin1String("swf"),  QLatin1String("html"), QLatin1String("htm"),
};

bool isNotPicture(QStringView value)
{
    qsizetype end = value.size();
    for (QChar stop : {u'?', u'#'}) {
        const qsizetype at = value.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QStringView path = value.left(end).trimmed();
    const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = name.mid(dot + 1);
    for (QLatin1String notPicture : kNotPictures) {
        if (extension.compare(notPicture, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Reads the attributes of the tag whose name ends before `at`; returns the position after the tag's
// ">" (or the text's end), and sets `found` to the first picture reference among them.
qsizetype readAttributes(QStringView text, qsizetype at, bool look, QStringView* found)
{
    const qsizetype n = text.size();
    for (;;) {
        while (at < n && (text.at(at).isSpace() || text.at(at) == u'/'))
            ++at;
        if (at >= n)
            return n;
        if (text.at(at) == u'>')
            return at + 1;
        const qsizetype nameStart = at++; // a name may begin with "=", which then is part of it
        while (at < n && !text.at(at).isSpace() && text.at(at) != u'=' && text.at(at) != u'>' && text.at(at) != u'/')
            ++at;
        const QStringView name = text.mid(nameStart, at - nameStart);
        at = skipSpace(text, at);
        if (at >= n || text.at(at) != u'=')
            continue;
        at = skipSpace(text, at + 1);
        QStringView value;
        if (at < n && (text.at(at) == u'"' || text.at(at) == u'\'')) {
            const QChar quote = text.at(at);
            const qsizetype close = text.indexOf(quote, at + 1);
            const qsizetype end = close < 0 ? n : close;
            value = text.mid(at + 1, end - at - 1);
            at = close < 0 ? n : close + 1;
        } else {
            const qsizetype start = at;
            while (at < n && !text.at(at).isSpace() && text.at(at) != u'>')
                ++at;
            value = text.mid(start, at - start);
        }
        const bool reference = name.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0 ||
                               name.compare(QLatin1String("src"), Qt::CaseInsensitive) == 0;
        if (look && found->isNull() && reference && value.startsWith(QLatin1String("image/")) && !isNotPicture(value))
            *found = value;
    }
}

// The value of the first picture reference on the page (starting "image/"), or a null view.
QStringView pictureReference(QStringView text)
{
    const qsizetype n = text.size();
    ForwardSearch commentEnd(text, QStringLiteral("-->"));
    ForwardSearch elementEnd[kRawTextElementCount] = {{text, QStringLiteral("</script")},
                                                      {text, QStringLiteral("</style")},
                                                      {text, QStringLiteral("</title")},
                                                      {text, QStringLiteral("</textarea")}};
    qsizetype at = 0;
    while (at < n) {
        const QChar c = text.at(at);
        if (c == u'E' && startsAt(text, at, QLatin1String("Explanation:")))
            return {}; // what the explanation links to is not the day's picture
        if (c != u'<') {
            ++at;
            continue;
        }
        if (startsAt(text, at, QLatin1String("<!--"))) {
            const qsizetype close = commentEnd.from(at + 4);
            at = close < 0 ? at + 4 : close + 3; // an unclosed comment hides nothing
            continue;
        }
        if (at + 1 < n && (text.at(at + 1) == u'!' || text.at(at + 1) == u'?')) {
            const qsizetype close = text.indexOf(u'>', at);
            if (close < 0)
                return {};
            at = close + 1;
            continue;
        }
        const bool endTag = at + 1 < n && text.at(at + 1) == u'/';
        qsizetype nameEnd = at + (endTag ? 2 : 1);
        if (nameEnd >= n || !isAsciiLetter(text.at(nameEnd))) {
            ++at; // a "<" that starts no tag is text
            continue;
        }
        const qsizetype nameStart = nameEnd;
        while (nameEnd < n && !text.at(nameEnd).isSpace() && text.at(nameEnd) != u'/' && text.at(nameEnd) != u'>')
            ++nameEnd;
        const QStringView name = text.mid(nameStart, nameEnd - nameStart);
        QStringView found;
        at = readAttributes(text, nameEnd, !endTag, &found);
        if (!found.isNull())
            return found;
        const int element = endTag ? -1 : rawTextElement(name);
        if (element >= 0) {
            const qsizetype close = elementEnd[element].from(at);
            if (close >= 0) // an unclosed one is read on as markup
                at = close;
        }
    }
    return {};
}

// Where the credit starts after a credit label at `at` ("Credit" [s] [(& | &amp; | and) Copyright
// [s]] ":"), or -1 when no such label stands there. `copyright` says whether the label names it.
qsizetype afterCreditLabel(QStringView t, qsizetype at, bool* copyright)
{
    qsizetype i = at + 6; // "Credit"
    if (i < t.size() && t.at(i) == u's')
        ++i;
    i = skipSpace(t, i);
    *copyright = false;
    for (QLatin1String joint : {QLatin1String("&amp;"), QLatin1String("&"), QLatin1String("and")}) {
        if (!startsAt(t, i, joint))
            continue;
        qsizetype j = skipSpace(t, i + joint.size());
        if (!startsAt(t, j, QLatin1String("Copyright")))
            break;
        j += 9;
        if (j < t.size() && t.at(j) == u's')
            ++j;
        i = skipSpace(t, j);
        *copyright = true;
        break;
    }
    return i < t.size() && t.at(i) == u':' ? i + 1 : -1;
}

// Start (0-based) of the credit in the tag-free text `t`, or -1. A label naming the copyright comes
// first, then a plain label; without a label, the text 20 characters after the first "Credit &
// Copyright" or 7 after the first "Credit".
qsizetype creditStart(const QString& t, ScanYield& pieces)
{
    const QStringView text(t);
    const Needle credit[] = {{u"Credit"}};
    const qsizetype first = FindFirst(text, credit, 1, 0, pieces);
    if (first < 0)
        return -1;
    qsizetype plain = -1;
    for (qsizetype at = first; at >= 0; at = FindFirst(text, credit, 1, at + 1, pieces)) {
        bool copyright = false;
        const qsizetype start = afterCreditLabel(text, at, &copyright);
        if (start >= 0 && copyright)
            return start;
        if (start >= 0 && plain < 0)
            plain = start;
    }
    if (plain >= 0)
        return plain;
    const qsizetype withCopyright = FindFirst(text, {{u"Credit & Copyright"}}, first, pieces);
    if (withCopyright >= 0)
        return withCopyright + 20;
    return first + 7;
}

// What follows a day's explanation on the site's pages, by decade: the label of the next day
// ("Tomorrow's picture:", on a few pages "Next picture:", also with a typographic apostrophe), on
// the first pages the note "We keep an archive ...", and on every page the footer: a rule above
// the navigation links, then the editors' and NASA's lines. Letter case does not count.
bool isRule(QStringView text, qsizetype at)
{
    const QChar next = at + 3 < text.size() ? text.at(at + 3) : QChar(u'>');
    return next.isSpace() || next == u'>' || next == u'/';
}

const Needle kDayTextEnds[] = {
    {u"Tomorrow's picture", Qt::CaseInsensitive},
    {u"Tomorrow&#39;s picture", Qt::CaseInsensitive},
    {u"Tomorrow&rsquo;s picture", Qt::CaseInsensitive},
    {u"Next picture:", Qt::CaseInsensitive},
    {u"Tomorrow\u2019s picture", Qt::CaseInsensitive},
    {u"Authors & editors", Qt::CaseInsensitive},
    {u"Authors &amp; editors", Qt::CaseInsensitive},
    {u"NASA Official", Qt::CaseInsensitive},
    {u"<hr", Qt::CaseInsensitive, isRule}, // last: counts only where the page still has its tags
};
constexpr qsizetype kDayTextEndCount = sizeof kDayTextEnds / sizeof kDayTextEnds[0];

// A text fit for a file name: "/" becomes "-", control characters blanks.
QString withoutPathCharacters(QString text)
{
    for (QChar& c : text) {
        if (c == u'/')
            c = u'-';
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return text;
}

// The first label that ends a day's text at or after `from` in `text`, or -1. `rules`: whether a
// horizontal rule ("<hr") counts, which only the page with its tags can show.
qsizetype dayTextEnd(QStringView text, qsizetype from, bool rules, ScanYield& pieces)
{
    return FindFirst(text, kDayTextEnds, rules ? kDayTextEndCount : kDayTextEndCount - 1, from, pieces);
}

// The day's title: the text between the first "<b>" and the next "</b>" (or the next "<b>", or the
// end), as a file name.
QString titleOf(QStringView text, ScanYield& pieces)
{
    const qsizetype open = FindFirst(text, {{u"<b>"}}, 0, pieces);
    if (open < 0)
        return QString();
    const qsizetype start = open + 3;
    const qsizetype end = FindFirst(text, {{u"<b>"}, {u"</b>"}}, start, pieces);
    // Trimmed of what is blank in the file name (white space, and control characters, which become
    // blanks there) before it is copied.
    auto blank = [](QChar c) { return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F; };
    QStringView title = text.mid(start, end < 0 ? -1 : end - start);
    while (!title.isEmpty() && blank(title.front()))
        title = title.sliced(1);
    while (!title.isEmpty() && blank(title.back()))
        title.chop(1);
    return withoutPathCharacters(title.toString());
}

// Whether a picture path stays inside the image folder as a server resolves it: its escapes
// decoded once, as the server decodes them ("%2e%2e" and "%2E." are ".."; "%2f" a "/"), a
// backslash taken for a "/" (as some servers do), and no ".." segment climbing above where the path
// starts. What follows a "?" or "#" is no part of the path.
bool staysInImageFolder(const QString& rel)
{
    qsizetype end = rel.size();
    for (QChar stop : {u'?', u'#'}) {
        const qsizetype at = rel.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    QString path = QUrl::fromPercentEncoding(rel.left(end).toUtf8());
    path.replace(u'\\', u'/');
    qsizetype depth = 0;
    for (const QStringView segment : QStringView(path).tokenize(u'/')) {
        if (segment == u"..") {
            if (--depth < 0)
                return false;
        } else if (!segment.isEmpty() && segment != u".") {
            ++depth;
        }
    }
    return true;
}

} // namespace

VisibleDayText CutHiddenText(const QString& dayText, const std::function<void()>& yield)
{
    ScanYield pieces(yield);
    VisibleDayText visible;
    visible.text = withoutHiddenText(dayText, pieces);
    visible.title = titleOf(visible.text, pieces);
    return visible;
}

DayPicture FindDayPicture(const QString& dayText, const VisibleDayText& visible, const QString& server)
{
    DayPicture picture;
    const QStringView reference = pictureReference(dayText);
    picture.relativePath = reference.isNull() ? QString() : reference.mid(6).trimmed().toString();
    const QString tail = picture.relativePath.right(5);
    picture.ext = Field(tail, QStringLiteral("."), 2).toLower().trimmed();
    // The extension is cut from the page's own path, which may hold a "/" after its last dot.
    picture.saveName = DayTitle(visible) + u'.' + withoutPathCharacters(picture.ext);
    if (reference.isNull())
        return picture;

    const QString& rel = picture.relativePath;
    const QString cacheName = rel.contains(u'/') ? Field(rel, QStringLiteral("/"), 2) : rel;
    if (!IsSafeCacheName(cacheName) || !staysInImageFolder(rel)) {
        picture.outcome = DayPicture::Outcome::UnsafeName;
        return picture;
    }
    picture.outcome = DayPicture::Outcome::Picture;
    picture.cacheName = cacheName;
    picture.url = (QStringLiteral("http://") + server + QStringLiteral("/apod/image/") + rel).trimmed();
    return picture;
}

DayPicture FindDayPicture(const QString& dayText, const QString& server)
{
    return FindDayPicture(dayText, CutHiddenText(dayText), server);
}

bool IsSafeCacheName(const QString& name)
{
    // A leading "." would also make a hidden file, which the cache purge keeps for good.
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return name.toUtf8().size() <= 255;
}

QString DayTitle(const QString& dayText)
{
    return DayTitle(CutHiddenText(dayText));
}

QString DayTitle(const VisibleDayText& visible)
{
    return visible.title;
}

QString CutCredits(const QString& dayText, const std::function<void()>& yield)
{
    return CutCredits(CutHiddenText(dayText, yield), yield);
}

QString CutCredits(const VisibleDayText& visible, const std::function<void()>& yield)
{
    // The tag-free text is this call's own: a yield cannot change it, whatever the caller's copy of
    // the page becomes meanwhile.
    const QString t = ClearHTML(visible.text, yield);
    ScanYield pieces(yield);
    const qsizetype start = creditStart(t, pieces);
    if (start < 0)
        return QString();
    qsizetype end = FindFirst(t, {{u"Explanation"}}, start, pieces);
    if (end < 0)
        end = dayTextEnd(t, start, false, pieces);
    return QStringView(t).mid(start, end < 0 ? -1 : end - start).trimmed().toString();
}

QString CutExplanation(const QString& dayText, const std::function<void()>& yield)
{
    return CutExplanation(CutHiddenText(dayText, yield), yield);
}

QString CutExplanation(const VisibleDayText& visible, const std::function<void()>& yield)
{
    // A share of the caller's text, which stays as it is here whatever the caller's copy becomes
    // at a yield.
    const QString page = visible.text;
    const QStringView text(page);
    ScanYield pieces(yield);
    const qsizetype label = FindFirst(text, {{u"Explanation:"}}, 0, pieces);
    if (label < 0)
        return QString();
    qsizetype start = skipSpace(text, label + 12, &pieces);
    if (startsAt(text, start, QLatin1String("</b>"), Qt::CaseInsensitive))
        start += 4;
    qsizetype end = dayTextEnd(text, start, true, pieces);
    // The first pages have no next day's label: their archive note ends the explanation. Only a
    // note before the end found so far can change it.
    const QStringView beforeEnd = end < 0 ? text : text.left(end + 9);
    const qsizetype note = FindFirst(beforeEnd, {{u"We keep an"}}, start, pieces);
    if (note >= 0 && FindFirst(text, {{u"Tomorrow's picture", Qt::CaseInsensitive}}, start, pieces) < 0)
        end = note;
    QString explanation = text.mid(start, end < 0 ? -1 : end - start).trimmed().toString();
    return ClearHTML(std::move(explanation), yield);
}

} // namespace Starwick
