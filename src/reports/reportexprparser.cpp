// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The parser of report expressions: text to tree, with the nesting bounded and
// runs of one level's operators kept flat, so that neither parsing nor evaluating
// a long formula recurses with its length.
#include "reports/reportexprtree.h"

#include "foundations/translation.h"

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {

// Names start with a letter or underscore, so a digit always starts a number.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c)
{
    // Dots and '#' may continue a name, so PAGE# and dotted names read as one name.
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'#';
}

class TParser
{
public:
    // Keeps a reference to text, which must outlive the parser; ParseExpressionTree holds it for
    // the whole parse.
    explicit TParser(const QString &text) : m_s(text) {}

    // Parses the whole text as one or-expression; anything left over is an error quoting up to ten
    // of its characters and its 1-based position.
    std::shared_ptr<TExprNode> Parse()
    {
        auto node = parseOr();
        skipBlanks();
        if (m_p < m_s.size())
            FailExpression(TranslateFormat(u"непредвиденное «%s» в позиции %d", {m_s.mid(m_p, 10), m_p + 1}));
        return node;
    }

private:
    void skipBlanks()
    {
        while (m_p < m_s.size() && m_s.at(m_p).isSpace())
            ++m_p;
    }

    // Matches an exact token after blanks without looking at what follows, so "<" would also match
    // the start of "<="; parseCompare tries the longer tokens first.
    bool take(QStringView token)
    {
        skipBlanks();
        if (QStringView(m_s).mid(m_p).startsWith(token)) {
            m_p += token.size();
            return true;
        }
        return false;
    }

    // Matches a keyword in any case only when no name character follows, so "order" is not read as
    // or and "divide" not as div.
    bool takeWord(QLatin1StringView word)
    {
        skipBlanks();
        const qsizetype end = m_p + word.size();
        if (end <= m_s.size() && QStringView(m_s).mid(m_p, word.size()).compare(word, Qt::CaseInsensitive) == 0
            && (end == m_s.size() || !IsNamePart(m_s.at(end)))) {
            m_p = end;
            return true;
        }
        return false;
    }

    static std::shared_ptr<TExprNode> binary(TExprOp op, std::shared_ptr<TExprNode> a, std::shared_ptr<TExprNode> b)
    {
        auto n = std::make_shared<TExprNode>();
        n->Op = op;
        n->Args = {std::move(a), std::move(b)};
        return n;
    }

    // "a + b - c + ..." of any length is one node holding its operands side by
    // side: a tree of nested pairs would be as deep as the chain is long, and
    // evaluating or freeing it would exhaust the stack long before a form
    // reached its size limit.
    template <typename Operand, typename Operator>
    std::shared_ptr<TExprNode> chain(Operand &&operand, Operator &&takeOperator)
    {
        // A single operand without an operator comes back as it is, so plain values get no Chain
        // node. Example: "a - b + c" gives Args {a, b, c} and Ops {Sub, Add}.
        auto first = operand();
        std::shared_ptr<TExprNode> n;
        while (const std::optional<TExprOp> op = takeOperator()) {
            if (!n) {
                n = std::make_shared<TExprNode>();
                n->Op = TExprOp::Chain;
                n->Args.push_back(std::move(first));
            }
            n->Ops.push_back(*op);
            n->Args.push_back(operand());
        }
        return n ? n : first;
    }

    // Nesting is bounded, so a hostile form cannot exhaust the stack.
    struct TNest
    {
        // Counts one level when made and undoes it when destroyed, so a failure unwinding through
        // many levels leaves m_nesting right; past 200 levels the parse fails.
        explicit TNest(int &depth) : m_depth(depth)
        {
            if (++m_depth > 200)
                FailExpression(Translate(u"выражение вложено слишком глубоко"));
        }
        ~TNest() { --m_depth; }
        int &m_depth;
    };

    std::shared_ptr<TExprNode> parseOr()
    {
        // parseOr, parseNot and parseUnary each count a level; between them they lie on every way
        // back into parseOr, through brackets, not, unary signs and call arguments.
        TNest nest(m_nesting);
        return chain([this] { return parseAnd(); },
                     [this]() -> std::optional<TExprOp> {
                         if (takeWord("or"_L1))
                             return TExprOp::Or;
                         return std::nullopt;
                     });
    }

    std::shared_ptr<TExprNode> parseAnd()
    {
        return chain([this] { return parseNot(); },
                     [this]() -> std::optional<TExprOp> {
                         if (takeWord("and"_L1))
                             return TExprOp::And;
                         return std::nullopt;
                     });
    }

    std::shared_ptr<TExprNode> parseNot()
    {
        TNest nest(m_nesting);
        if (takeWord("not"_L1)) {
            auto n = std::make_shared<TExprNode>();
            n->Op = TExprOp::Not;
            n->Args = {parseNot()};
            return n;
        }
        return parseCompare();
    }

    // At most one comparison per level: "a < b < c" parses "a < b" and leaves "< c" for Parse to
    // reject. The table lists the two-character tokens first, so "<>" and "<=" are not read as
    // "<".
    std::shared_ptr<TExprNode> parseCompare()
    {
        auto left = parseAdd();
        static const std::pair<QStringView, TExprOp> ops[] = {
            {u"<>", TExprOp::Ne}, {u"<=", TExprOp::Le}, {u">=", TExprOp::Ge},
            {u"=", TExprOp::Eq},  {u"<", TExprOp::Lt},  {u">", TExprOp::Gt},
        };
        for (const auto &[token, op] : ops)
            if (take(token))
                return binary(op, left, parseAdd());
        return left;
    }

    std::shared_ptr<TExprNode> parseAdd()
    {
        // + and - share one chain, which Eval folds left to right.
        return chain([this] { return parseMul(); },
                     [this]() -> std::optional<TExprOp> {
                         if (take(u"+"))
                             return TExprOp::Add;
                         if (take(u"-"))
                             return TExprOp::Sub;
                         return std::nullopt;
                     });
    }

    std::shared_ptr<TExprNode> parseMul()
    {
        // *, /, div and mod share one chain, so they bind tighter than + and - and fold left to
        // right.
        return chain([this] { return parseUnary(); },
                     [this]() -> std::optional<TExprOp> {
                         if (take(u"*"))
                             return TExprOp::Mul;
                         if (take(u"/"))
                             return TExprOp::Div;
                         if (takeWord("div"_L1))
                             return TExprOp::IntDiv;
                         if (takeWord("mod"_L1))
                             return TExprOp::Mod;
                         return std::nullopt;
                     });
    }

    // Signs bind tighter than * and /, so -a * b is (-a) * b; a '+' sign is simply dropped.
    std::shared_ptr<TExprNode> parseUnary()
    {
        TNest nest(m_nesting);
        if (take(u"-")) {
            auto n = std::make_shared<TExprNode>();
            n->Op = TExprOp::Neg;
            n->Args = {parseUnary()};
            return n;
        }
        if (take(u"+"))
            return parseUnary();
        return parsePrimary();
    }

    std::shared_ptr<TExprNode> parsePrimary()
    {
        skipBlanks();
        if (m_p >= m_s.size())
            FailExpression(Translate(u"выражение обрывается раньше времени"));
        const QChar c = m_s.at(m_p);
        // A bracket works like a parenthesis here, so [Name] inside an expression is just Name;
        // the closing character must match the opening kind.
        if (c == u'(' || c == u'[') {
            ++m_p;
            auto inner = parseOr();
            if (!take(c == u'(' ? u")" : u"]"))
                FailExpression(TranslateFormat(u"в позиции %d ожидается «%s»",
                                     {m_p + 1, QString(QChar(c == u'(' ? u')' : u']'))}));
            return inner;
        }
        if (c == u'\'' || c == u'"')
            return parseString(c);
        if (c.isDigit())
            return parseNumber();
        if (IsNameStart(c))
            return parseName();
        FailExpression(TranslateFormat(u"непредвиденное «%s» в позиции %d", {QString(c), m_p + 1}));
    }

    // A doubled quote inside stands for one: 'it''s' gives it's; the other quote kind needs no
    // doubling.
    std::shared_ptr<TExprNode> parseString(QChar quote)
    {
        QString value;
        ++m_p;
        for (;;) {
            if (m_p >= m_s.size())
                FailExpression(Translate(u"текст в кавычках не закрыт"));
            const QChar c = m_s.at(m_p++);
            if (c == quote) {
                if (m_p < m_s.size() && m_s.at(m_p) == quote) {
                    value += quote;
                    ++m_p;
                    continue;
                }
                break;
            }
            value += c;
        }
        auto n = std::make_shared<TExprNode>();
        n->Value = value;
        return n;
    }

    // Reads digits with at most one fraction part; a point not followed by a digit stays unread,
    // so "5." leaves "." over. Whole numbers too large for qlonglong fall back to double.
    std::shared_ptr<TExprNode> parseNumber()
    {
        const qsizetype start = m_p;
        while (m_p < m_s.size() && m_s.at(m_p).isDigit())
            ++m_p;
        bool fraction = false;
        if (m_p + 1 < m_s.size() && m_s.at(m_p) == u'.' && m_s.at(m_p + 1).isDigit()) {
            fraction = true;
            ++m_p;
            while (m_p < m_s.size() && m_s.at(m_p).isDigit())
                ++m_p;
        }
        const QString text = m_s.mid(start, m_p - start);
        auto n = std::make_shared<TExprNode>();
        bool ok = false;
        if (!fraction) {
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                n->Value = v;
        }
        if (!ok)
            n->Value = text.toDouble();
        return n;
    }

    std::shared_ptr<TExprNode> parseName()
    {
        const qsizetype start = m_p;
        while (m_p < m_s.size() && IsNamePart(m_s.at(m_p)))
            ++m_p;
        auto n = std::make_shared<TExprNode>();
        n->Name = m_s.mid(start, m_p - start);
        // true and false in any case become constant values rather than names.
        if (n->Name.compare("true"_L1, Qt::CaseInsensitive) == 0) {
            n->Value = true;
            return n;
        }
        if (n->Name.compare("false"_L1, Qt::CaseInsensitive) == 0) {
            n->Value = false;
            return n;
        }
        n->Op = TExprOp::Name;
        if (take(u"(")) {
            n->Op = TExprOp::Call;
            if (!take(u")")) {
                for (;;) {
                    skipBlanks();
                    const qsizetype argStart = m_p;
                    n->Args.push_back(parseOr());
                    // Each argument's source text is kept trimmed beside its tree, for user
                    // functions and for the keys and messages of totals.
                    n->ArgTexts << m_s.mid(argStart, m_p - argStart).trimmed();
                    if (take(u")"))
                        break;
                    if (!take(u","))
                        FailExpression(TranslateFormat(u"после аргумента %s ожидается «,» или «)»", {n->Name}));
                }
            }
        }
        return n;
    }

    const QString &m_s;
    qsizetype m_p = 0;
    int m_nesting = 0;
};

} // namespace

std::shared_ptr<TExprNode> ParseExpressionTree(const QString &text)
{
    // Each call uses a fresh parser, so position and nesting start at zero.
    return TParser(text).Parse();
}

} // namespace spotrel
