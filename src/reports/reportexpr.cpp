// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportexpr.h"
#include "reports/reportexprtree.h"

#include "foundations/formatpattern.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <vector>

namespace spotrel {

using namespace Qt::StringLiterals;

/// One total of a form: SUM or COUNT over the rows of one band (empty: the master rows).
struct TAggregate
{
    // Built by AggregateOf as the call's name and its own argument texts, such as SUM(Price,
    // 'Detail'); DataRow also hands it to evaluateNode as the expression its messages quote.
    QString Text; // as a message quotes it
    // The trimmed text of the call's last quoted argument; DataRow compares it without regard to
    // case, and an empty one matches only master rows.
    QString Band;
    std::shared_ptr<TExprNode> Argument; // SUM: what each row adds; COUNT: none
    // The running total of Argument over the matched rows; ResetAggregates sets it back to zero,
    // and a row whose value is not a number leaves it as it was.
    double Sum = 0;
    // Counts every matched row, SUM's included, even a row whose value then fails; COUNT returns
    // this.
    qint64 Rows = 0;
};

namespace {

// Numbers in the sense of arithmetic: the integer and floating types and bool, so true + 1 gives
// 2; strings and dates are not, which is why Add joins them as text.
bool IsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Integer-typed numbers, bool included; Neg keeps these as qlonglong instead of passing them
// through double.
bool IsInteger(const QVariant &v)
{
    return IsNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Dates and date-times become day numbers; *ok, not the result, tells the caller whether v was one
// of these two types.
double DateNumber(const QVariant &v, bool *ok)
{
    *ok = true;
    if (v.typeId() == QMetaType::QDate)
        return DateToDays(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return DateTimeToDays(v.toDateTime());
    *ok = false;
    return 0;
}

// Converts a value for arithmetic: numbers and dates directly, a blank text to 0, and other texts
// with either a decimal comma or point; anything else fails, naming the operation given in what.
// Example: " 1,5 " trims to "1,5", turns into "1.5" and gives 1.5.
double ToNumber(const QVariant &v, const char *what)
{
    if (IsNumber(v))
        return v.toDouble();
    bool ok = false;
    const double d = DateNumber(v, &ok);
    if (ok)
        return d;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        const double x = QString(t).replace(u',', u'.').toDouble(&ok);
        if (ok)
            return x;
    }
    FailExpression(TranslateFormat(u"%s: «%s» не число", {QString(QLatin1StringView(what)), ReportValueText(v)}));
}

// The truth of a value: bools as they are, numbers by being non-zero, and the texts true and false
// in any case; an empty text is false and any other text fails.
bool ToBool(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (IsNumber(v))
        return v.toDouble() != 0;
    const QString t = v.toString().trimmed();
    if (t.compare("true"_L1, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare("false"_L1, Qt::CaseInsensitive) == 0 || t.isEmpty())
        return false;
    FailExpression(TranslateFormat(u"«%s» не является ни истиной, ни ложью", {t}));
}

// Whole results become qlonglong so they print without a fraction; the 9e15 bound stays below the
// point where a double stops holding every integer exactly. Example: 2.5 * 2 gives qlonglong 5,
// while 2.5 * 3 stays 7.5.
QVariant NumberResult(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return qlonglong(v);
    return v;
}

// Three-way order: when both sides are numbers or dates they compare as numbers, dates by day
// number; any other pair compares as printed text, case-sensitively. Example: 10 against '9'
// compares the texts "10" and "9" and gives a negative result.
int Compare(const QVariant &a, const QVariant &b)
{
    bool okA = false, okB = false;
    // The comma operator throws the day number away; only whether each side is a date matters
    // here.
    const bool dateA = (DateNumber(a, &okA), okA), dateB = (DateNumber(b, &okB), okB);
    if ((IsNumber(a) || dateA) && (IsNumber(b) || dateB)) {
        const double x = ToNumber(a, "compare"), y = ToNumber(b, "compare");
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(ReportValueText(a), ReportValueText(b), Qt::CaseSensitive);
}

/// A date, time or date-time as days since 30.12.1899, as the program keeps them.
double ToDays(const QVariant &v)
{
    bool ok = false;
    if (const double d = DateNumber(v, &ok); ok)
        return d;
    // A time of day becomes a fraction of a day: 12:00 gives 0.5.
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    // A plain number is taken as a day count already.
    if (IsNumber(v))
        return v.toDouble();
    const QString t = v.toString().trimmed();
    // The form with a time is tried before the date-only form.
    if (const auto stamp = TextToStamp(t))
        return *stamp;
    if (const auto date = TextToDate(t))
        return *date;
    FailExpression(TranslateFormat(u"«%s» не дата", {t}));
}

} // namespace

namespace {
/// An expression as a message quotes it: long ones cut.
QString Quoted(const QString &expression)
{
    // Beyond 80 characters the first 77 remain and three dots bring the length back to 80.
    return expression.size() > 80 ? expression.left(77) + u"..."_s : expression;
}
} // namespace

TReportExpressions::TReportExpressions(TReportScope &scope) : m_scope(scope) {}

TReportExpressions::~TReportExpressions() = default;

// Parses each distinct text once: both trees and failure messages are cached by the exact text, so
// a broken expression met again gives the same message without parsing anew. The returned node
// stays owned by m_parsed.
const TExprNode *TReportExpressions::parse(const QString &expression, QString *error)
{
    if (const auto it = m_parsed.constFind(expression); it != m_parsed.constEnd())
        return it->get();
    if (const auto it = m_parseErrors.constFind(expression); it != m_parseErrors.constEnd()) {
        *error = *it;
        return nullptr;
    }
    try {
        auto node = ParseExpressionTree(expression);
        return m_parsed.insert(expression, std::move(node))->get();
    } catch (const TExprError &e) {
        *error = u"[%1]: %2"_s.arg(Quoted(expression), e.Message);
        m_parseErrors.insert(expression, *error);
        return nullptr;
    }
}

namespace {

// Recognises SUM and COUNT calls by name in any case; AggregateOf checks their arguments.
bool IsAggregate(const TExprNode &n)
{
    return n.Op == TExprOp::Call
        && (n.Name.compare("sum"_L1, Qt::CaseInsensitive) == 0 || n.Name.compare("count"_L1, Qt::CaseInsensitive) == 0);
}

/// The total a SUM or COUNT call stands for, keyed by what it adds and over which rows.
std::pair<QString, TAggregate> AggregateOf(const TExprNode &n)
{
    const bool count = n.Name.compare("count"_L1, Qt::CaseInsensitive) == 0;
    // How many leading arguments carry a value: none for COUNT, one for SUM; one more may follow
    // as the band.
    const size_t values = count ? 0 : 1;
    if (n.Args.size() != values && n.Args.size() != values + 1)
        FailExpression(count ? Translate(u"COUNT принимает только имя полосы или ничего")
                    : Translate(u"SUM принимает значение и, возможно, имя полосы"));
    TAggregate a;
    // Example: SUM(Price, 'Detail') has two arguments, so the last names the band; SUM('Detail')
    // has one, which is then the value to add.
    if (n.Args.size() > values) {
        const TExprNode &band = *n.Args.back();
        if (band.Op != TExprOp::Value || band.Value.typeId() != QMetaType::QString)
            FailExpression(TranslateFormat(u"%s: полоса указывается своим именем в кавычках", {n.Name}));
        a.Band = band.Value.toString().trimmed();
    }
    if (!count)
        a.Argument = n.Args.front();
    a.Text = u"%1(%2)"_s.arg(n.Name, n.ArgTexts.join(u", "_s));
    // The key joins the kind, the lower-cased band and SUM's argument text with newlines, so every
    // mention of the same total shares one entry: SUM(Price, 'Detail') gives "sum\ndetail\nPrice".
    // The argument text is kept as written, so Price and price make two totals.
    const QString key = (count ? u"count\n"_s : u"sum\n"_s) + a.Band.toLower() + u'\n'
        + (count ? QString() : n.ArgTexts.front());
    return {key, std::move(a)};
}

// Walks one parsed tree to a value during a single evaluateNode call; it borrows the scope, the
// text callback, the nested-error slot and the shared totals table, so it must not outlive that
// call.
class TEvaluator
{
public:
    TEvaluator(TReportScope &scope, const std::function<QVariant(const QString &)> &evaluateText,
               QString *nestedError, QHash<QString, std::shared_ptr<TAggregate>> &aggregates)
        : m_scope(scope), m_evaluateText(evaluateText), m_nestedError(nestedError), m_aggregates(aggregates)
    {
    }

    QVariant Eval(const TExprNode &n)
    {
        switch (n.Op) {
        case TExprOp::Value:
            return n.Value;
        case TExprOp::Name:
            return name(n.Name);
        case TExprOp::Call:
            return call(n);
        case TExprOp::Neg: {
            const QVariant v = Eval(*n.Args[0]);
            // Integers negate as qlonglong to keep full precision; everything else goes through
            // ToNumber, so negating a date gives a negative day number.
            return IsInteger(v) ? QVariant(-v.toLongLong()) : QVariant(-ToNumber(v, "-"));
        }
        case TExprOp::Not:
            return !ToBool(Eval(*n.Args[0]));
        case TExprOp::Chain: {
            // Left to right, as nested pairs would; "and" and "or" skip what cannot change the result.
            QVariant v = Eval(*n.Args[0]);
            // Ops[i] joins Args[i] and Args[i + 1], so Args holds one entry more than Ops.
            for (size_t i = 0; i < n.Ops.size(); ++i) {
                const TExprNode &next = *n.Args[i + 1];
                if (n.Ops[i] == TExprOp::And)
                    v = ToBool(v) && ToBool(Eval(next));
                else if (n.Ops[i] == TExprOp::Or)
                    v = ToBool(v) || ToBool(Eval(next));
                else
                    v = Apply(n.Ops[i], v, Eval(next));
            }
            return v;
        }
        default:
            // Comparisons and any other two-operand node reach this.
            return Apply(n.Op, Eval(*n.Args[0]), Eval(*n.Args[1]));
        }
    }

    static QVariant Apply(TExprOp op, const QVariant &a, const QVariant &b)
    {
        switch (op) {
        case TExprOp::Add:
            // Add is the one operator that accepts text: unless both sides are numbers, both print
            // as text and are joined, so 1 + '2' gives "12".
            if (IsNumber(a) && IsNumber(b))
                return NumberResult(a.toDouble() + b.toDouble());
            return ReportValueText(a) + ReportValueText(b);
        case TExprOp::Sub:
            return NumberResult(ToNumber(a, "-") - ToNumber(b, "-"));
        case TExprOp::Mul:
            return NumberResult(ToNumber(a, "*") * ToNumber(b, "*"));
        case TExprOp::Div: {
            // Division always yields a double, even for a whole quotient: 6 / 3 gives 2.0, which
            // still prints as 2.
            const double d = ToNumber(b, "/");
            if (d == 0)
                FailExpression(Translate(u"деление на ноль"));
            return ToNumber(a, "/") / d;
        }
        case TExprOp::IntDiv:
        case TExprOp::Mod: {
            // Both operands are truncated before dividing, so 7.9 div 2 works as 7 div 2 and gives
            // 3; mod goes through fmod and keeps the dividend's sign, so -7 mod 2 gives -1.
            const double x = std::trunc(ToNumber(a, "div")), y = std::trunc(ToNumber(b, "div"));
            if (y == 0)
                FailExpression(Translate(u"деление на ноль"));
            return op == TExprOp::IntDiv ? NumberResult(std::trunc(x / y)) : NumberResult(std::fmod(x, y));
        }
        case TExprOp::Eq:
            return Compare(a, b) == 0;
        case TExprOp::Ne:
            return Compare(a, b) != 0;
        case TExprOp::Lt:
            return Compare(a, b) < 0;
        case TExprOp::Gt:
            return Compare(a, b) > 0;
        case TExprOp::Le:
            return Compare(a, b) <= 0;
        case TExprOp::Ge:
            return Compare(a, b) >= 0;
        default:
            FailExpression(Translate(u"неизвестная операция"));
        }
    }

private:
    // Built-in names are checked before the scope's variables, so a variable called Date or Page
    // is never reached. Page and TotalPages give marker texts that ReplacePageMarkers swaps for
    // numbers later.
    QVariant name(const QString &name)
    {
        if (name.compare("Page"_L1, Qt::CaseInsensitive) == 0 || name.compare("PAGE#"_L1, Qt::CaseInsensitive) == 0)
            return TReportExpressions::PageMarker();
        if (name.compare("TotalPages"_L1, Qt::CaseInsensitive) == 0)
            return TReportExpressions::TotalPagesMarker();
        if (name.compare("Date"_L1, Qt::CaseInsensitive) == 0)
            return QDate::currentDate();
        if (name.compare("Time"_L1, Qt::CaseInsensitive) == 0)
            return QTime::currentTime();
        if (name.compare("Now"_L1, Qt::CaseInsensitive) == 0)
            return QDateTime::currentDateTime();
        if (auto v = m_scope.Variable(name))
            return *v;
        FailExpression(TranslateFormat(u"неизвестное имя «%s»", {name}));
    }

    void arity(const TExprNode &n, int count)
    {
        if (int(n.Args.size()) != count)
            FailExpression(TranslateFormat(u"%s: нужно аргументов: %d, а не %d", {n.Name, count, qint64(n.Args.size())}));
    }

    // Built-ins are matched first by their lower-cased name; only names none of them takes reach
    // the scope's user functions.
    QVariant call(const TExprNode &n)
    {
        const QString f = n.Name.toLower();
        if (f == "if"_L1 || f == "iif"_L1) {
            arity(n, 3);
            // Only the chosen branch is evaluated, so IF(x = 0, 0, 1 / x) never divides by zero.
            return ToBool(Eval(*n.Args[0])) ? Eval(*n.Args[1]) : Eval(*n.Args[2]);
        }
        if (f == "formatfloat"_L1) {
            // The pattern comes first and the number second.
            arity(n, 2);
            // Documents group thousands with a blank: "84 600,00".
            return FormatFloatPattern(ReportValueText(Eval(*n.Args[0])), ToNumber(Eval(*n.Args[1]), "FormatFloat"),
                                      u',', u' ');
        }
        if (f == "formatdatetime"_L1) {
            arity(n, 2);
            // Documents print Russian day and month names.
            return FormatDateTimePattern(ReportValueText(Eval(*n.Args[0])), ToDays(Eval(*n.Args[1])), TDateNames::System);
        }
        if (f == "str"_L1) {
            arity(n, 1);
            return ReportValueText(Eval(*n.Args[0]));
        }
        if (f == "uppercase"_L1 || f == "lowercase"_L1 || f == "trim"_L1) {
            arity(n, 1);
            const QString t = ReportValueText(Eval(*n.Args[0]));
            return f == "uppercase"_L1 ? t.toUpper() : (f == "lowercase"_L1 ? t.toLower() : t.trimmed());
        }
        if (f == "length"_L1) {
            arity(n, 1);
            // Counts the UTF-16 code units of the printed text.
            return qlonglong(ReportValueText(Eval(*n.Args[0])).size());
        }
        if (f == "copy"_L1) {
            arity(n, 3);
            const QString t = ReportValueText(Eval(*n.Args[0]));
            const qlonglong from = qlonglong(ToNumber(Eval(*n.Args[1]), "Copy"));
            const qlonglong count = qlonglong(ToNumber(Eval(*n.Args[2]), "Copy"));
            // Copy counts from 1; a start before 1 or past the end, or a count of zero or less,
            // gives an empty text, while a count running past the end is cut by mid. Example:
            // Copy('abcdef', 3, 10) gives "cdef".
            if (from < 1 || count <= 0 || from > t.size())
                return QString();
            return t.mid(from - 1, count);
        }
        if (f == "round"_L1 || f == "int"_L1 || f == "frac"_L1 || f == "abs"_L1) {
            arity(n, 1);
            const double x = ToNumber(Eval(*n.Args[0]), "number function");
            if (f == "round"_L1)
                return NumberResult(RoundedDecimalText(x, 0).toDouble()); // as every amount of money is rounded
            if (f == "int"_L1)
                return NumberResult(std::trunc(x));
            // Frac keeps the sign and always stays a double: -2.25 gives -0.25.
            if (f == "frac"_L1)
                return x - std::trunc(x);
            return NumberResult(std::fabs(x));
        }
        if (IsAggregate(n)) {
            // Building the entry first also checks the call's arguments, so a malformed SUM fails
            // before any lookup.
            auto [key, fresh] = AggregateOf(n);
            auto it = m_aggregates.find(key);
            if (it == m_aggregates.end()) // not announced: it counts from now on
                it = m_aggregates.insert(key, std::make_shared<TAggregate>(std::move(fresh)));
            const TAggregate &a = **it;
            // Gives the value as of the last DataRow call; SUM's sum becomes whole where it can,
            // COUNT gives the row count.
            return a.Argument ? NumberResult(a.Sum) : QVariant(a.Rows);
        }
        // User functions receive the raw argument texts and evaluate them through m_evaluateText;
        // an error in such a nested evaluation waits in m_nestedError and is checked before the
        // returned value, so it wins even when the scope returned one.
        const auto v = m_scope.Call(n.Name, n.ArgTexts, m_evaluateText);
        if (!m_nestedError->isEmpty())
            FailExpression(*m_nestedError);
        if (v)
            return *v;
        FailExpression(TranslateFormat(u"неизвестная функция «%s»", {n.Name}));
    }

    TReportScope &m_scope;
    // A reference: the callback lives in evaluateNode's frame for as long as the evaluator does.
    const std::function<QVariant(const QString &)> &m_evaluateText;
    QString *m_nestedError;
    QHash<QString, std::shared_ptr<TAggregate>> &m_aggregates;
};

} // namespace

// error may be null when only the value is wanted; a parse failure hands over the cached message.
bool TReportExpressions::Evaluate(const QString &expression, QVariant *value, QString *error)
{
    QString message;
    const TExprNode *node = parse(expression, &message);
    if (!node) {
        if (error)
            *error = message;
        return false;
    }
    return evaluateNode(*node, expression, value, error);
}

// Runs one evaluation with its own nested-error slot. m_depth counts nesting through user
// functions, whose argument texts come back through Evaluate; past 50 levels the call fails at
// once without evaluating.
bool TReportExpressions::evaluateNode(const TExprNode &node, const QString &expression, QVariant *value,
                                      QString *error)
{
    if (m_depth > 50) {
        if (error)
            *error = u"[%1]: "_s.arg(Quoted(expression)) + Translate(u"функции вызывают друг друга слишком глубоко");
        return false;
    }
    // A user function evaluates its argument texts through us again; an error
    // there is kept and becomes the call's error once the scope returns (no
    // exception passes through the scope's code).
    QString nestedError;
    const std::function<QVariant(const QString &)> evaluateText = [this, &nestedError](const QString &text) {
        QVariant v;
        QString e;
        // Only the first nested error is kept; a failed text hands back an empty QVariant.
        if (!Evaluate(text, &v, &e) && nestedError.isEmpty())
            nestedError = e;
        return v;
    };
    ++m_depth;
    try {
        *value = TEvaluator(m_scope, evaluateText, &nestedError, m_aggregates).Eval(node);
        // m_depth drops on both paths, so a failure deep inside does not leave later evaluations
        // counted as nested.
        --m_depth;
        return true;
    } catch (const TExprError &e) {
        --m_depth;
        if (error)
            *error = e.Message.startsWith(u'[') ? e.Message : u"[%1]: %2"_s.arg(Quoted(expression), e.Message);
        return false;
    }
}

namespace {

/// Calls @p each with the text inside every [expression] of @p text ("[[" is a
/// bracket itself); returns false at a "[" without its "]", whose position is
/// then in @p unclosed.
template <typename F> bool ForEachExpression(const QString &text, F &&each, qsizetype *unclosed = nullptr)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype open = text.indexOf(u'[', i);
        if (open < 0)
            return true;
        // An escaped "[[" is stepped over whole; both characters stay in the literal text, where
        // Expand turns them into one.
        if (open + 1 < n && text.at(open + 1) == u'[') {
            i = open + 2;
            continue;
        }
        // The matching bracket: nested brackets count, quoted texts do not.
        int depth = 0;
        QChar quote;
        qsizetype close = -1;
        // The scan starts at the opening bracket itself, so depth becomes 1 there and the match is
        // the ']' that brings it back to 0. Example: in "[IF(a, '[x]', [b])]" the quoted brackets
        // are ignored and the ']' after b only lowers depth to 1.
        for (qsizetype j = open; j < n; ++j) {
            const QChar c = text.at(j);
            if (!quote.isNull()) {
                // A quote ends only at the same quote character; a doubled quote closes and
                // reopens, leaving the state as it was.
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0) {
            if (unclosed)
                *unclosed = open;
            return false;
        }
        // each gets the positions of both brackets; the expression lies strictly between them.
        each(open, close);
        i = close + 1;
    }
    return true;
}

// Collects every SUM or COUNT anywhere in the tree, including ones inside the arguments of other
// calls.
void CollectAggregates(const TExprNode &n, std::vector<const TExprNode *> &found)
{
    if (IsAggregate(n))
        found.push_back(&n);
    for (const auto &arg : n.Args)
        CollectAggregates(*arg, found);
}

} // namespace

void TReportExpressions::FindAggregates(const QString &text)
{
    // A quick text test before any parsing; a word such as "summary" also passes and only costs a
    // parse.
    if (!text.contains(u"sum"_s, Qt::CaseInsensitive) && !text.contains(u"count"_s, Qt::CaseInsensitive))
        return;
    ForEachExpression(text, [&](qsizetype open, qsizetype close) {
        QString error; // a broken expression is reported where it prints
        const TExprNode *node = parse(text.mid(open + 1, close - open - 1), &error);
        if (!node)
            return;
        std::vector<const TExprNode *> found;
        CollectAggregates(*node, found);
        for (const TExprNode *call : found) {
            try {
                auto [key, a] = AggregateOf(*call);
                // An entry already present keeps its counters, so announcing the same text again
                // does not restart its total.
                if (!m_aggregates.contains(key))
                    m_aggregates.insert(key, std::make_shared<TAggregate>(std::move(a)));
            } catch (const TExprError &) {
                // reported where it prints
            }
        }
    });
}

// Keeps every entry and only zeroes its counters, so the totals FindAggregates announced stay
// known.
void TReportExpressions::ResetAggregates()
{
    for (const auto &a : std::as_const(m_aggregates)) {
        a->Sum = 0;
        a->Rows = 0;
    }
}

// Every total whose band matches takes this row: an empty band matches master rows only, a named
// one matches bandName in any case. SUM's argument is evaluated now, against whatever the scope
// holds for the current row.
QString TReportExpressions::DataRow(const QString &bandName, bool master)
{
    QString first;
    // A copy: a total met for the first time inside another's value joins the table meanwhile.
    const QList<std::shared_ptr<TAggregate>> totals = m_aggregates.values();
    for (const auto &a : totals) {
        if (a->Band.isEmpty() ? !master : a->Band.compare(bandName, Qt::CaseInsensitive) != 0)
            continue;
        // The row is counted even for a SUM whose value then fails.
        ++a->Rows;
        if (!a->Argument)
            continue;
        QVariant v;
        QString error;
        // a->Text serves as the quoted expression, so messages read SUM(...) rather than the bare
        // argument.
        if (evaluateNode(*a->Argument, a->Text, &v, &error)) {
            try {
                // Through ToNumber a blank text adds 0 and "12,5" adds 12.5.
                a->Sum += ToNumber(v, "SUM");
                continue;
            } catch (const TExprError &e) {
                error = u"[%1]: %2"_s.arg(Quoted(a->Text), e.Message);
            }
        }
        // Later failures go unreported, but every matching total still takes the row.
        if (first.isEmpty())
            first = error;
    }
    return first;
}

// Rebuilds the text piece by piece: literal copies what lies before each expression, the
// expression's printed value follows, and done then moves past its ']'.
QString TReportExpressions::Expand(const QString &text, QString *error)
{
    QString out;
    qsizetype done = 0; // text before this is in out
    const auto literal = [&](qsizetype end) {
        // What lies between the expressions, with "[[" as one bracket.
        out += QStringView(text).mid(done, end - done).toString().replace(u"[["_s, u"["_s);
    };
    qsizetype unclosed = -1;
    const bool closed = ForEachExpression(
        text,
        [&](qsizetype open, qsizetype close) {
            literal(open);
            QVariant value;
            QString e;
            // A failed expression adds nothing to out, and only the first error is kept.
            if (Evaluate(text.mid(open + 1, close - open - 1), &value, &e))
                out += ReportValueText(value);
            else if (error && error->isEmpty())
                *error = e;
            done = close + 1;
        },
        &unclosed);
    // At an unclosed '[' the part before it is unescaped as usual, and everything from that '[' on
    // is copied exactly as written.
    if (!closed) {
        literal(unclosed);
        if (error && error->isEmpty())
            *error = TranslateFormat(u"«[» без парной «]» в «%s»", {text.mid(unclosed, 40)});
        out += QStringView(text).mid(unclosed);
        return out;
    }
    literal(text.size());
    return out;
}

bool TReportExpressions::HasExpressions(const QString &text)
{
    // Any '[' counts, even an escaped "[[" or one without its ']'.
    return text.contains(u'[');
}

QString TReportExpressions::PageMarker()
{
    // Built from the control character U+0001 around a letter, so the marker passes through Expand
    // as plain text until ReplacePageMarkers swaps it.
    return u"\u0001P\u0001"_s;
}

QString TReportExpressions::TotalPagesMarker()
{
    return u"\u0001T\u0001"_s;
}

QString TReportExpressions::ReplacePageMarkers(QString text, int page, int totalPages)
{
    // A text without U+0001 cannot hold a marker and comes back unchanged.
    if (!text.contains(u'\u0001'))
        return text;
    text.replace(PageMarker(), QString::number(page));
    text.replace(TotalPagesMarker(), QString::number(totalPages));
    return text;
}

// Doubles print whole below 1e15 and otherwise with up to 15 significant digits and a decimal
// comma: 2.5 gives "2,5", 1e20 gives "1e+20".
QString ReportValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15).replace(u'.', u',');
    }
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight prints as its date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"dd.MM.yyyy"_s);
        return dt.toString(u"dd.MM.yyyy hh:mm:ss"_s);
    }
    default:
        // Integers and texts print through QVariant::toString.
        return value.toString();
    }
}

} // namespace spotrel
