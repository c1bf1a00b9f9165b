#include "shell/gui/Form_Message.h"

#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "widgets/Artwork.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The window's designed size; a longer text makes it grow up to the width limit.
constexpr QSize BaseSize(306, 101);
constexpr int MaxTextWidth = 560;
} // namespace

Form_Message::Form_Message(AppState &state, QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
{
    setObjectName(QStringLiteral("Form_Message"));
    setWindowTitle(QStringLiteral("Reeldex"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Escape dismisses an information and answers a question with No (a question that may
    // cancel, with no answer).
    hideOnEscape(this);

    m_alert = new QLabel(this);
    m_alert->setObjectName(QStringLiteral("Image_Alert"));
    m_alert->setPixmap(Artwork::alertIcon().pixmap(QSize(32, 32), devicePixelRatioF()));
    m_alert->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Label_Msg"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);

    m_yes = new QPushButton(QStringLiteral("Yes"), this);
    m_yes->setObjectName(QStringLiteral("Command_Yes"));
    m_no = new QPushButton(QStringLiteral("No"), this);
    m_no->setObjectName(QStringLiteral("Command_No"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Command_Close"));
    for (QPushButton *b : { m_yes, m_no, m_close })
        b->setMinimumWidth(80);

    auto *top = new QHBoxLayout;
    top->addWidget(m_alert);
    top->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_close);
    buttons->addWidget(m_no);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(m_yes, &QPushButton::clicked, this, [this] { answer(QStringLiteral("Y")); });
    connect(m_no, &QPushButton::clicked, this, [this] { answer(QStringLiteral("N")); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
}

void Form_Message::present(const QString &text, QChar kind, bool cancellable)
{
    m_cancellable = cancellable && kind != u'I';
    const bool information = kind == u'I';
    m_yes->setVisible(!information);
    m_no->setVisible(!information);
    m_close->setVisible(information);
    // The texts use CR LF between lines; the label wants plain line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setText(shown);

    // Keep the designed size unless the text needs more room.
    m_text->setMinimumWidth(0);
    const QFontMetrics fm(m_text->font());
    const int natural
        = fm.boundingRect(QRect(0, 0, MaxTextWidth, 10000), Qt::TextWordWrap, shown).width();
    m_text->setMinimumWidth(qMin(MaxTextWidth, natural));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    const QSize wanted = sizeHint().expandedTo(BaseSize);
    setFixedSize(wanted);
    (information ? m_close : m_yes)->setDefault(true);
    (information ? m_close : m_yes)->setFocus();
}

void Form_Message::answer(const QString &value)
{
    m_state.MessageAnswer = value;
    hide();
    emit answered();
}

void Form_Message::closeEvent(QCloseEvent *event)
{
    // The close box counts as No (for a question that may cancel, as no answer at all); the
    // window is then destroyed and made afresh next time.
    m_state.MessageAnswer = m_cancellable ? QString() : QStringLiteral("N");
    m_closed = true;
    emit answered();
    QWidget::closeEvent(event);
}

void Form_Message::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hidden();
}
