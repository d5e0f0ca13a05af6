// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/reportpreview/reportdesigner.h"

#include "foundations/translation.h"
#include "reports/reportdatascope.h"
#include "reports/reportmetrics.h"
#include "ui/reportpreview/reportpreview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {

// Edits a report form visually. TFormCanvas draws one TReportPage at m_k pixels per millimetre,
// offset by kSheetGapPx on each side, and turns mouse drags and arrow keys into moves and resizes
// of objects and bands. TReportDesigner owns the TReportForm, the toolbar, the page box and a
// property panel that mirrors the canvas selection. The canvas keeps a raw pointer into
// m_form.Pages, so it must be given the page again whenever that vector is replaced, as OpenForm
// does through SetCurrentPage. Every edit goes through markModified, which refreshes the title and
// actions and, while a preview is visible, restarts the timer that rebuilds it through m_prepare.
// showSelection fills the panel under m_loading, so the widget signals it causes are not written
// back by applyProperties.
constexpr double kSheetGapPx = 10;

QString BandCaption(const TReportBand &band)
{
    // A band named Header with the data set Cards reads "Header (kind): Cards". A band without a
    // name shows only the kind name, and the colon part appears only when a data set is set.
    QString text = band.Name.isEmpty() ? BandKindName(band.Kind) : u"%1 (%2)"_s.arg(band.Name, BandKindName(band.Kind));
    if (!band.DataSet.isEmpty())
        text += u": "_s + band.DataSet;
    return text;
}

} // namespace

// ---- the sheet

TFormCanvas::TFormCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"FormCanvas"_s);
    setAccessibleName(u"Лист формы"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void TFormCanvas::SetPage(TReportPage *page)
{
    m_page = page;
    // Band and object indices belong to the old page, so the selection is cleared along with the
    // page change.
    m_band = m_object = -1;
    Relayout();
    emit SelectionChanged();
}

void TFormCanvas::SetZoom(double pixelsPerMm)
{
    // The zoom stays within 0.5 to 20 pixels per millimetre, which also bounds the 1.25 steps of
    // the Ctrl+wheel zoom.
    m_k = std::clamp(pixelsPerMm, 0.5, 20.0);
    Relayout();
}

void TFormCanvas::Relayout()
{
    m_layout = m_page ? LayOutDesign(*m_page) : TDesignLayout();
    // The widget is the sheet at the current zoom plus the gap on both sides. For example, a 210
    // mm wide sheet at 4 px/mm gives 840 + 20 = 860 px. Setting both the minimum and the actual
    // size makes the scroll area follow the change.
    const QSize size(int(m_layout.Sheet.width() * m_k + 2 * kSheetGapPx), int(m_layout.Sheet.height() * m_k + 2 * kSheetGapPx));
    setMinimumSize(size);
    resize(size);
    update();
}

QPointF TFormCanvas::ToWidget(QPointF mm) const
{
    return QPointF(kSheetGapPx + mm.x() * m_k, kSheetGapPx + mm.y() * m_k);
}

QPointF TFormCanvas::ToMm(QPointF widget) const
{
    // This is the exact inverse of ToWidget. Hit tests and drags depend on the two staying in
    // step.
    return QPointF((widget.x() - kSheetGapPx) / m_k, (widget.y() - kSheetGapPx) / m_k);
}

void TFormCanvas::Select(int band, int object)
{
    m_band = band;
    m_object = object;
    update();
    emit SelectionChanged();
}

void TFormCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The grey fills the area around the sheet. With no page, only the grey is drawn.
    painter.fillRect(rect(), QColor(0x90, 0x90, 0x90));
    if (!m_page)
        return;
    auto widgetRect = [&](const QRectF &mm) { return QRectF(ToWidget(mm.topLeft()), mm.size() * m_k); };
    painter.fillRect(widgetRect(QRectF(QPointF(0, 0), m_layout.Sheet)), Qt::white);
    // The margins, so the printable area shows.
    const QSizeF paper = m_page->PaperSize();
    painter.setPen(QPen(QColor(0xc0, 0xc0, 0xff), 1, Qt::DotLine));
    // The dotted frame is the paper minus all four margins. A 210 mm wide paper with 20 mm margins
    // on each side gives a 170 mm wide frame starting 20 mm in.
    painter.drawRect(widgetRect(QRectF(m_page->Margins.left(), m_page->Margins.top(),
                                       paper.width() - m_page->Margins.left() - m_page->Margins.right(),
                                       paper.height() - m_page->Margins.top() - m_page->Margins.bottom())));
    QFont captionFont = font();
    // The caption text scales with the zoom but never drops below 8 px.
    captionFont.setPixelSize(std::max(8, int(kDesignCaptionMm * m_k * 0.7)));
    for (int b = 0; b < m_layout.Bodies.size(); ++b) {
        // The layout's rows are taken to line up index by index with the page's bands.
        const TReportBand &band = m_page->Bands[size_t(b)];
        const QRectF caption = widgetRect(m_layout.Captions[b]);
        const QRectF body = widgetRect(m_layout.Bodies[b]);
        // A band's caption is highlighted only when the band itself, not one of its objects, is
        // selected.
        painter.fillRect(caption, b == m_band && m_object < 0 ? QColor(0x9d, 0xc3, 0xf0) : QColor(0xe4, 0xe4, 0xe4));
        painter.setPen(Qt::black);
        painter.setFont(captionFont);
        painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, BandCaption(band));
        painter.fillRect(body, QColor(0xfb, 0xfb, 0xf4));
        painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DashLine));
        painter.drawLine(body.bottomLeft(), body.bottomRight());
        if (band.Kind == TBandKind::CrossData) {
            // For a cross-data band, a strip in the caption row from the band's Left across its
            // Width is tinted.
            const QRectF cross = widgetRect(QRectF(m_layout.Bodies[b].left() + band.Left, m_layout.Captions[b].top(),
                                                   band.Width, kDesignCaptionMm));
            painter.fillRect(cross, QColor(0xf0, 0xd0, 0x90));
        }
        for (int o = 0; o < int(band.Objects.size()); ++o) {
            const TReportObject &object = band.Objects[size_t(o)];
            // Object rectangles are relative to their band's body, so they are shifted to the
            // body's top-left in millimetres before conversion to pixels.
            const QRectF r = widgetRect(object.Rect.translated(m_layout.Bodies[b].topLeft()));
            // save and restore keep each object's font, pen and clip from carrying over to the
            // next object and to the selection outline.
            painter.save();
            if (object.Fill.isValid())
                painter.fillRect(r, object.Fill);
            switch (object.Kind) {
            case TReportObjectKind::Text: {
                TReportFont f = object.Font;
                QFont qf = ReportQFont(f);
                // Report fonts are in tenths of a point; the sheet is in pixels.
                qf.setPixelSize(std::max(1, int(std::lround(f.Size * 25.4 / 72.0 * m_k))));
                painter.setFont(qf);
                painter.setPen(object.Font.Color);
                // The clip, one pixel wider than the box, keeps overflowing text inside the
                // object. It is switched off again before the frame is drawn, so the frame is not
                // cut.
                painter.setClipRect(r.adjusted(-1, -1, 1, 1));
                painter.drawText(r.adjusted(kTextPaddingMm * m_k, 0, -kTextPaddingMm * m_k, 0),
                                 int(object.Align) | (object.WordWrap ? Qt::TextWordWrap : 0), object.Text);
                // Framed objects show their real line width, never thinner than 1 px. Unframed
                // ones get a grey dotted outline so they can still be found on the sheet.
                painter.setPen(object.Frame ? QPen(Qt::black, std::max(1.0, object.LineWidth * m_k))
                                            : QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
                painter.setClipping(false);
                painter.drawRect(r);
                break;
            }
            case TReportObjectKind::Picture:
                painter.setPen(QPen(QColor(0x60, 0x90, 0x60), 1, Qt::DashLine));
                painter.drawRect(r);
                painter.drawText(r, Qt::AlignCenter, IsLogoPicture(object) ? u"[Logo]"_s : Translate(u"DesignerPicture"));
                break;
            case TReportObjectKind::Line:
                painter.setPen(QPen(Qt::black, std::max(1.0, object.LineWidth * m_k)));
                // A line object is drawn as the diagonal of its rectangle, from top-left to
                // bottom-right.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case TReportObjectKind::Chart:
                painter.setPen(QPen(QColor(0x60, 0x60, 0xa0), 1, Qt::DashLine));
                painter.drawRect(r);
                painter.drawText(r, Qt::AlignCenter, TranslateFormat(u"DesignerChart", {object.DataSet}));
                break;
            }
            painter.restore();
            if (b == m_band && o == m_object) {
                painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 2));
                painter.setBrush(Qt::NoBrush);
                // The outline is normalised so that it still draws around a rectangle with a
                // negative width or height. The 8 px square sits on the bottom-right corner, the
                // handle for corner drags.
                painter.drawRect(r.normalized());
                painter.fillRect(QRectF(r.bottomRight() - QPointF(4, 4), QSizeF(8, 8)), QColor(0x20, 0x60, 0xd0));
            }
        }
    }
}

void TFormCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (!m_page || event->button() != Qt::LeftButton)
        return;
    const QPointF mm = ToMm(event->position());
    // The 6 px hit tolerance is converted to millimetres, for example 1.5 mm at 4 px/mm, so it
    // stays the same on screen at every zoom.
    const TDesignHit hit = HitDesign(*m_page, m_layout, mm, 6 / m_k);
    m_drag = hit.Part;
    // The press point, the object's rectangle and the band's height are kept so that each move
    // works from the state at the press and changes do not pile up.
    m_pressMm = mm;
    if (hit.Object >= 0)
        m_pressRect = m_page->Bands[size_t(hit.Band)].Objects[size_t(hit.Object)].Rect;
    if (hit.Band >= 0)
        m_pressHeight = m_page->Bands[size_t(hit.Band)].Height;
    // A miss gives -1 indices, so clicking empty space clears the selection.
    Select(hit.Band, hit.Object);
}

void TFormCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_page)
        return;
    const QPointF mm = ToMm(event->position());
    // With no button held, moving only sets the cursor to show what a press here would drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        const TDesignHit hit = HitDesign(*m_page, m_layout, mm, 6 / m_k);
        setCursor(hit.Part == TDesignPart::ObjectCorner ? Qt::SizeFDiagCursor
                  : hit.Part == TDesignPart::BandBottom ? Qt::SizeVerCursor
                  : hit.Part == TDesignPart::Object     ? Qt::SizeAllCursor
                                                        : Qt::ArrowCursor);
        return;
    }
    const QPointF delta = mm - m_pressMm;
    switch (m_drag) {
    case TDesignPart::Object:
        // The object is put back at its press rectangle, then moved by the whole delta. A drag of
        // 3 mm and then 5 mm leaves it 5 mm from where it started, not 8 mm.
        m_page->Bands[size_t(m_band)].Objects[size_t(m_object)].Rect = m_pressRect;
        MoveDesignObject(*m_page, m_band, m_object, delta);
        break;
    case TDesignPart::ObjectCorner:
        // The new size is the size at the press plus the whole pointer delta; ResizeDesignObject
        // applies it.
        ResizeDesignObject(*m_page, m_band, m_object, m_pressRect.size() + QSizeF(delta.x(), delta.y()));
        break;
    case TDesignPart::BandBottom:
        ResizeDesignBand(*m_page, m_band, m_pressHeight + delta.y());
        break;
    // A press on nothing draggable does nothing and emits no Changed.
    default:
        return;
    }
    Relayout();
    emit Changed();
}

void TFormCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = TDesignPart::None;
}

void TFormCanvas::wheelEvent(QWheelEvent *event)
{
    // Ctrl and the wheel zoom the sheet; the wheel alone scrolls it.
    if ((event->modifiers() & Qt::ControlModifier) && event->angleDelta().y() != 0) {
        // Each wheel step multiplies or divides the zoom by 1.25, for example 4 → 5 → 6.25 px/mm,
        // up to the limits in SetZoom.
        SetZoom(event->angleDelta().y() > 0 ? m_k * 1.25 : m_k / 1.25);
        event->accept();
        return;
    }
    // Without Ctrl, the event goes to the base class, so the scroll area scrolls.
    QWidget::wheelEvent(event);
}

void TFormCanvas::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys move the selected object by one grid step, with Shift size it.
    if (!m_page || m_object < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-kDesignGridMm, 0};
        break;
    case Qt::Key_Right:
        step = {kDesignGridMm, 0};
        break;
    case Qt::Key_Up:
        step = {0, -kDesignGridMm};
        break;
    case Qt::Key_Down:
        step = {0, kDesignGridMm};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        const QRectF r = m_page->Bands[size_t(m_band)].Objects[size_t(m_object)].Rect;
        // With Shift held, the same step is added to the object's size instead of its position,
        // for example Shift+Right widens it by one grid step.
        ResizeDesignObject(*m_page, m_band, m_object, r.size() + QSizeF(step.x(), step.y()));
    } else {
        MoveDesignObject(*m_page, m_band, m_object, step);
    }
    Relayout();
    emit Changed();
}

// ---- the window

TReportDesigner::TReportDesigner(TUserInteraction &interaction, QWidget *parent)
    : QMainWindow(parent), m_interaction(interaction)
{
    setObjectName(u"ReportDesigner"_s);
    // The title names the form being edited; it is written with the message table.
    setProperty("spotrelComputedText", true);
    // The single-shot timer is restarted on each edit, so the preview is rebuilt only once the
    // edits pause for 400 ms.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(400);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (m_preview && m_preview->isVisible()) {
            // The rebuild replaces the preview's report, so the shown page is saved first and
            // returned to afterwards. Passing false keeps the problems in the preview's status
            // line.
            const int page = m_preview->CurrentPage();
            showPreview(false);
            m_preview->GoToPage(page);
        }
    });
    // ChooseForm can be replaced from outside. By default it opens the file dialog in the folder
    // of the current form.
    ChooseForm = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QFileInfo(m_fileName).absolutePath(),
                                            Translate(u"ReportFormFilter"));
    };
    buildUi();
    resize(1100, 800);
    updateState();
}

TReportDesigner::~TReportDesigner() = default;

void TReportDesigner::buildUi()
{
    auto *bar = addToolBar(u"Дизайнер"_s);
    bar->setObjectName(u"DesignerToolBar"_s);
    bar->toggleViewAction()->setObjectName(u"DesignerToolBarAct"_s);
    bar->setMovable(false);
    // Each action is added to the window as well as to the toolbar, so its shortcut works wherever
    // the focus is inside the window.
    auto action = [&](const QString &name, const QString &text, const QKeySequence &key, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        bar->addAction(a);
        if (QWidget *w = bar->widgetForAction(a))
            w->setAccessibleName(text);
        return a;
    };
    m_openAction = action(u"OpenBtn"_s, u"Открыть"_s, QKeySequence::Open, [this] {
        const QString file = ChooseForm();
        if (!file.isEmpty())
            OpenForm(file);
    });
    m_saveAction = action(u"SaveBtn"_s, u"Сохранить"_s, QKeySequence::Save, [this] { SaveForm(); });
    m_previewAction = action(u"PreviewBtn"_s, u"Просмотр"_s, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Preview(); });
    bar->addSeparator();
    m_pageBox = new QComboBox;
    m_pageBox->setObjectName(u"PageBox"_s);
    m_pageBox->setAccessibleName(u"Страница формы"_s);
    connect(m_pageBox, &QComboBox::activated, this, [this](int i) { SetCurrentPage(i); });
    bar->addWidget(m_pageBox);
    bar->addSeparator();
    m_addText = action(u"AddTextBtn"_s, u"Добавить текст"_s, QKeySequence(Qt::Key_Insert), [this] {
        // With no band selected, SelectedBand is -1 and the text goes into band 0. The checks
        // below run before any band is indexed.
        const int band = std::max(0, m_canvas->SelectedBand());
        if (m_form.Pages.empty() || m_form.Pages[size_t(m_pageIndex)].Bands.empty())
            return;
        TReportPage &page = m_form.Pages[size_t(m_pageIndex)];
        const int o = AddDesignText(page, band, QPointF(0, 0));
        page.Bands[size_t(band)].Objects[size_t(o)].Name = NewObjectName(m_form);
        // The layout is rebuilt before selecting, so the new object is already placed when the
        // selection is painted.
        m_canvas->Relayout();
        m_canvas->Select(band, o);
        markModified();
    });
    m_delete = action(u"DeleteBtn"_s, u"Удалить объект"_s, QKeySequence::Delete, [this] {
        const int band = m_canvas->SelectedBand(), object = m_canvas->SelectedObject();
        if (object < 0)
            return;
        auto &objects = m_form.Pages[size_t(m_pageIndex)].Bands[size_t(band)].Objects;
        objects.erase(objects.begin() + object);
        // The selection drops to the band alone because the deleted object's index may now be out
        // of range or point at another object.
        m_canvas->Select(band, -1);
        m_canvas->Relayout();
        markModified();
    });
    auto moveBand = [this](int step) {
        const int band = m_canvas->SelectedBand();
        // When the band really moves, the selection follows it to its new index.
        if (MoveDesignBand(m_form.Pages[size_t(m_pageIndex)], band, step)) {
            m_canvas->Relayout();
            m_canvas->Select(band + step, -1);
            markModified();
        }
    };
    m_bandUp = action(u"BandUpBtn"_s, u"Полоса выше"_s, QKeySequence(), [moveBand] { moveBand(-1); });
    m_bandDown = action(u"BandDownBtn"_s, u"Полоса ниже"_s, QKeySequence(), [moveBand] { moveBand(1); });

    m_canvas = new TFormCanvas;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"SheetScroll"_s);
    m_scroll->setAccessibleName(u"Лист формы"_s);
    m_scroll->setWidget(m_canvas);
    connect(m_canvas, &TFormCanvas::SelectionChanged, this, [this] {
        showSelection();
        updateState();
    });
    connect(m_canvas, &TFormCanvas::Changed, this, [this] {
        showSelection();
        markModified();
    });

    auto *panel = new QWidget;
    panel->setObjectName(u"PropertiesPanel"_s);
    auto *form = new QFormLayout(panel);
    auto spin = [&](const QString &name, const QString &label, double max) {
        auto *s = new QDoubleSpinBox;
        s->setObjectName(name);
        s->setAccessibleName(label);
        // Left and Top may go down to -1000 mm; every other field starts at 0.
        s->setRange(name == "LeftEdt"_L1 || name == "TopEdt"_L1 ? -1000 : 0, max);
        s->setDecimals(1);
        s->setSingleStep(kDesignGridMm);
        s->setSuffix(u' ' + Translate(u"UnitMillimetres"));
        // Without keyboard tracking, valueChanged fires on Enter, on focus loss and on the arrows,
        // rather than on every typed digit.
        s->setKeyboardTracking(false);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { applyProperties(); });
        form->addRow(label, s);
        return s;
    };
    m_what = new QLabel;
    m_what->setObjectName(u"SelectionLbl"_s);
    m_what->setProperty("spotrelComputedText", true);
    m_what->setAccessibleName(u"Выбрано"_s);
    m_what->setWordWrap(true);
    form->addRow(m_what);
    m_name = new QLineEdit;
    m_name->setObjectName(u"NameEdt"_s);
    m_name->setAccessibleName(u"Имя"_s);
    connect(m_name, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
    form->addRow(u"Имя"_s, m_name);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(u"TextEdt"_s);
    m_text->setAccessibleName(u"Текст и выражения"_s);
    m_text->setToolTip(u"Выражения пишутся в квадратных скобках: [Card_Name]"_s);
    // textChanged fires on every keystroke, so the text is applied live.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { applyProperties(); });
    form->addRow(u"Текст"_s, m_text);
    m_left = spin(u"LeftEdt"_s, u"Слева"_s, 1000);
    m_top = spin(u"TopEdt"_s, u"Сверху"_s, 1000);
    m_width = spin(u"WidthEdt"_s, u"Ширина"_s, 1000);
    m_height = spin(u"HeightEdt"_s, u"Высота"_s, 1000);
    m_fontSize = spin(u"FontSizeEdt"_s, u"Размер шрифта"_s, 200);
    m_fontSize->setSuffix(u' ' + Translate(u"UnitPoints"));
    // The shared spin helper allows 0; a font size needs at least 1.
    m_fontSize->setMinimum(1);
    m_bold = new QCheckBox(u"Жирный"_s);
    m_bold->setObjectName(u"BoldCheck"_s);
    m_bold->setAccessibleName(u"Жирный"_s);
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyProperties(); });
    form->addRow(m_bold);
    m_wrap = new QCheckBox(u"Перенос по словам"_s);
    m_wrap->setObjectName(u"WrapCheck"_s);
    m_wrap->setAccessibleName(u"Перенос по словам"_s);
    connect(m_wrap, &QCheckBox::toggled, this, [this] { applyProperties(); });
    form->addRow(m_wrap);
    m_align = new QComboBox;
    m_align->setObjectName(u"AlignBox"_s);
    m_align->setAccessibleName(u"Выравнивание"_s);
    m_align->setProperty("spotrelFixedItems", true);
    m_align->addItems({u"Влево"_s, u"По центру"_s, u"Вправо"_s});
    connect(m_align, &QComboBox::activated, this, [this] { applyProperties(); });
    form->addRow(u"Выравнивание"_s, m_align);
    m_dataSet = new QLineEdit;
    m_dataSet->setObjectName(u"DataSetEdt"_s);
    m_dataSet->setAccessibleName(u"Набор данных"_s);
    // The report data's cursors, offered as the name is typed.
    auto *dataSets = new QCompleter(TReportDataScope::DataSetNames(), m_dataSet);
    dataSets->setCaseSensitivity(Qt::CaseInsensitive);
    m_dataSet->setCompleter(dataSets);
    connect(m_dataSet, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
    form->addRow(u"Набор данных"_s, m_dataSet);
    m_keepTogether = new QLineEdit;
    m_keepTogether->setObjectName(u"KeepTogetherEdt"_s);
    m_keepTogether->setAccessibleName(u"Не разрывать"_s);
    m_keepTogether->setToolTip(u"true, false или выражение, например [DoNotWrap]"_s);
    connect(m_keepTogether, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
    form->addRow(u"Не разрывать"_s, m_keepTogether);

    m_text->setMaximumHeight(140);
    // The properties stand at the top of their column, not spread over it.
    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(panel);
    sideLayout->addStretch(1);
    side->setMinimumWidth(260);
    side->setMaximumWidth(420);
    auto *split = new QSplitter;
    split->addWidget(m_scroll);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The sheet cannot be collapsed away by dragging the splitter; only the property column can.
    split->setCollapsible(0, false);
    setCentralWidget(split);
    // This first call shows the panel's no-form state, with the editors disabled.
    showSelection();
}

bool TReportDesigner::OpenForm(const QString &fileName)
{
    TReportForm form;
    QString error;
    // The form is read into a local first, so a failed read leaves the open form and its file name
    // untouched.
    if (!ReadReportForm(fileName, &form, &error)) {
        m_interaction.Inform(error, TMessageKind::Error);
        return false;
    }
    m_form = std::move(form);
    m_fileName = fileName;
    m_modified = false;
    // The page box is rebuilt with one numbered item per page, starting from 1.
    m_pageBox->clear();
    for (size_t i = 0; i < m_form.Pages.size(); ++i)
        m_pageBox->addItem(TranslateFormat(u"DesignerPage", {int(i + 1)}));
    SetCurrentPage(0);
    updateState();
    return true;
}

bool TReportDesigner::SaveForm()
{
    // Without a file name or without pages, nothing is written and false is returned.
    if (m_fileName.isEmpty() || m_form.Pages.empty())
        return false;
    QString error;
    if (!WriteReportForm(m_fileName, m_form, &error)) {
        m_interaction.Inform(error, TMessageKind::Error);
        return false;
    }
    // The modified flag is cleared only after the write succeeds.
    m_modified = false;
    updateState();
    return true;
}

void TReportDesigner::SetPrepare(TPrepare prepare)
{
    m_prepare = std::move(prepare);
    updateState();
}

TReportPreview *TReportDesigner::Preview()
{
    return showPreview(true);
}

TReportPreview *TReportDesigner::showPreview(bool tell)
{
    // Without a prepare callback or without pages, there is no preview and nullptr is returned.
    if (!m_prepare || m_form.Pages.empty())
        return nullptr;
    QStringList problems;
    TPreparedReport report = m_prepare(m_form, &problems);
    // Asked for, the problems are told; while the preview follows the edits
    // (a half-typed expression is a problem too) they only show in its status line.
    if (tell && !problems.isEmpty())
        m_interaction.Inform(problems.join(u'\n'), TMessageKind::Warning);
    if (!m_preview) {
        m_preview = new TReportPreview(m_interaction, this);
        // The preview is created once, as a separate top-level window rather than a child inside
        // the designer.
        m_preview->setWindowFlag(Qt::Window);
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The callback is copied into the preview's source function, so the preview can prepare the
    // form again on its own. Problems found there are discarded.
    const TPrepare prepare = m_prepare;
    m_preview->SetReport(std::move(report), QFileInfo(m_fileName).completeBaseName());
    m_preview->SetSource(m_form, [prepare](const TReportForm &form) {
        QStringList ignored;
        return prepare(form, &ignored);
    });
    m_preview->SetProblems(problems);
    m_preview->show();
    return m_preview;
}

void TReportDesigner::SetCurrentPage(int page)
{
    // An out-of-range page only clears the canvas and keeps m_pageIndex; an empty form arrives
    // here from OpenForm.
    if (page < 0 || page >= int(m_form.Pages.size())) {
        m_canvas->SetPage(nullptr);
        return;
    }
    m_pageIndex = page;
    m_pageBox->setCurrentIndex(page);
    m_canvas->SetPage(&m_form.Pages[size_t(page)]);
}

void TReportDesigner::SelectObject(int band, int object)
{
    m_canvas->Select(band, object);
}

void TReportDesigner::showSelection()
{
    m_loading = true;
    const int band = m_canvas->SelectedBand(), object = m_canvas->SelectedObject();
    // A band is looked up only while a form with pages is open, and an object only when a band was
    // found.
    const TReportBand *b = band >= 0 && !m_form.Pages.empty() ? &m_form.Pages[size_t(m_pageIndex)].Bands[size_t(band)] : nullptr;
    const TReportObject *o = b && object >= 0 ? &b->Objects[size_t(object)] : nullptr;
    // Object fields are enabled only for an object. Name and height serve both objects and bands.
    // The data set and keep-together fields serve only a band, and keep-together only a
    // master-data band.
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_left, m_top, m_width, m_fontSize, m_bold, m_wrap, m_align})
        w->setEnabled(o != nullptr);
    m_name->setEnabled(b != nullptr);
    m_height->setEnabled(b != nullptr);
    m_dataSet->setEnabled(b && !o);
    m_keepTogether->setEnabled(b && !o && b->Kind == TBandKind::MasterData);
    if (o) {
        m_what->setText(TranslateFormat(u"DesignerObjectInBand", {b->Name}));
        m_name->setText(o->Name);
        // The text is compared before it is set, because replacing it would reset the cursor and
        // the undo history while the user is typing.
        if (m_text->toPlainText() != o->Text)
            m_text->setPlainText(o->Text);
        m_left->setValue(o->Rect.x());
        m_top->setValue(o->Rect.y());
        m_width->setValue(o->Rect.width());
        // The height field shows the object's height when an object is selected and the band's
        // height otherwise.
        m_height->setValue(o->Rect.height());
        m_fontSize->setValue(o->Font.Size);
        m_bold->setChecked(o->Font.Bold);
        m_wrap->setChecked(o->WordWrap);
        // Centred alignment maps to item 1, right to item 2, and anything else to Left.
        m_align->setCurrentIndex(o->Align & Qt::AlignHCenter ? 1 : (o->Align & Qt::AlignRight ? 2 : 0));
    } else if (b) {
        m_what->setText(TranslateFormat(u"DesignerBand", {BandKindName(b->Kind)}));
        m_name->setText(b->Name);
        m_text->clear();
        m_height->setValue(b->Height);
        m_dataSet->setText(b->DataSet);
        m_keepTogether->setText(b->KeepTogether);
    } else {
        m_what->setText(m_form.Pages.empty() ? Translate(u"DesignerNoForm") : Translate(u"DesignerChooseBand"));
        m_name->clear();
        m_text->clear();
    }
    m_loading = false;
}

void TReportDesigner::applyProperties()
{
    // While showSelection is filling the panel, the signals it causes must not be written back
    // into the form.
    if (m_loading || m_form.Pages.empty())
        return;
    const int band = m_canvas->SelectedBand(), object = m_canvas->SelectedObject();
    if (band < 0)
        return;
    TReportPage &page = m_form.Pages[size_t(m_pageIndex)];
    TReportBand &b = page.Bands[size_t(band)];
    if (object >= 0) {
        TReportObject &o = b.Objects[size_t(object)];
        o.Name = m_name->text();
        o.Text = m_text->toPlainText();
        // The position is set first, keeping the old size. ResizeDesignObject then applies the
        // typed width and height.
        o.Rect = QRectF(m_left->value(), m_top->value(), o.Rect.width(), o.Rect.height());
        ResizeDesignObject(page, band, object, QSizeF(m_width->value(), m_height->value()));
        o.Font.Size = m_fontSize->value();
        o.Font.Bold = m_bold->isChecked();
        o.WordWrap = m_wrap->isChecked();
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // Only the horizontal bits are replaced, so the object's vertical alignment stays.
        o.Align = (o.Align & Qt::AlignVertical_Mask) | aligns[std::clamp(m_align->currentIndex(), 0, 2)];
        if (o.Rect.bottom() > b.Height)
            b.Height = o.Rect.bottom();
    } else {
        b.Name = m_name->text();
        ResizeDesignBand(page, band, m_height->value());
        b.DataSet = m_dataSet->text().trimmed();
        // The data set and keep-together texts are trimmed before they are stored.
        b.KeepTogether = m_keepTogether->text().trimmed();
    }
    m_canvas->Relayout();
    markModified();
}

void TReportDesigner::markModified()
{
    m_modified = true;
    updateState();
    // The preview timer runs only while a preview is showing, so editing without one costs no
    // preparation.
    if (m_preview && m_preview->isVisible())
        m_refresh->start();
}

void TReportDesigner::updateState()
{
    const bool open = !m_form.Pages.empty();
    const QString name = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).fileName();
    // An asterisk after the title marks unsaved changes.
    setWindowTitle((name.isEmpty() ? Translate(u"ReportDesigner") : TranslateFormat(u"ReportDesignerOf", {name}))
                   + (m_modified ? u" *"_s : QString()));
    m_saveAction->setEnabled(open);
    m_previewAction->setEnabled(open && bool(m_prepare));
    m_addText->setEnabled(open);
    m_delete->setEnabled(open && m_canvas->SelectedObject() >= 0);
    // Moving a band up needs a band after the first with no object selected. Moving down needs a
    // following band, and the short-circuit means the page is indexed only when a form is open.
    m_bandUp->setEnabled(open && m_canvas->SelectedBand() > 0 && m_canvas->SelectedObject() < 0);
    m_bandDown->setEnabled(open && m_canvas->SelectedBand() >= 0 && m_canvas->SelectedObject() < 0
                           && m_canvas->SelectedBand() + 1 < int(m_form.Pages[size_t(m_pageIndex)].Bands.size()));
    m_pageBox->setEnabled(open);
}

void TReportDesigner::closeEvent(QCloseEvent *event)
{
    if (m_modified) {
        const int answer = m_interaction.Ask(Translate(u"SaveReportForm"), TMessageKind::Question,
                                             mbYes | mbNo | mbCancel);
        // Cancel, a dismissed question, or a failed save keep the window open. No closes it and
        // drops the changes.
        if (answer == mrCancel || answer == mrNone || (answer == mrYes && !SaveForm())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace spotrel
