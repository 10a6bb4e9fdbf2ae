#include "app/TForm1Cls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "catalogue/CatalogueWriter.h"
#include "core/PlatformError.h"
#include "pane/LogPane.h"

// The logo lives in the window library's resources, which a static library must load, and
// outside any namespace.
static void loadResources() {
    Q_INIT_RESOURCE(resources);
}

namespace calllog {

namespace {

const QColor kValueBackground(209, 243, 243);

// Window size as the stored definition gives it, frame included.
constexpr int kFormLeft = 454;
constexpr int kFormTop = 245;
constexpr int kFormWidth = 781;
constexpr int kFormHeight = 475;

template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height) {
    return place(new QLabel(text, parent), name, left, top, width, height);
}

QLabel* valueLabel(QWidget* parent, const char* name, int left, int top) {
    QLabel* value = label(parent, name, QString(), left, top, 4, 13);
    value->setAutoFillBackground(true);
    // The window paints with the button role, which its children take unless told otherwise.
    value->setBackgroundRole(QPalette::Window);
    QPalette palette = value->palette();
    palette.setColor(QPalette::Window, kValueBackground);
    value->setPalette(palette);
    return value;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    int left, int top, int width, int height) {
    QPushButton* b = place(new QPushButton(caption, parent), name, left, top, width, height);
    b->setToolTip(hint);
    return b;
}

}  // namespace

TForm1Cls::TForm1Cls(Platform platform, QWidget* parent)
    : QWidget(parent), platform_(std::move(platform)), qdr(platform_.board.get()) {
    loadResources();
    buildWidgets();
    wireHandlers();
    FormCreate();
    if (platform_.keepsCatalogue) {
        catalogue_ = std::make_unique<catalogue::CatalogueWriter>(
            platform_.programFolder,
            [clock = platform_.clock.get()] { return clock->currentUtcMs(); },
            [this](const QString& line) { AddStatusLine(0, line); });
        catalogue_->start();
    }
}

TForm1Cls::~TForm1Cls() {
    qdr->setEventSink(nullptr);
    // The panes listen to the logs, which go before the window's children do.
    delete memStatus;
    delete memEntrantes;
    delete memSaintes;
}

void TForm1Cls::buildWidgets() {
    setObjectName(QStringLiteral("Form1Cls"));
    setWindowTitle(QStringLiteral("->Exemplo de Logger para placas Vantorell E1"));
    // The frame's size is known only once the window manager has it; showEvent fits it.
    setGeometry(kFormLeft, kFormTop, kFormWidth - 8, kFormHeight - 34);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Verdana"), 8));

    Image1 = label(this, "Image1", QString(), 266, 9, 156, 79);
    Image1->setPixmap(QPixmap(QStringLiteral(":/app/logo.png")));
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    Frame1 = place(new QGroupBox(QStringLiteral("Inicialização"), this), "Frame1", 2, 5, 133, 81);
    Label1 = label(Frame1, "Label1", QStringLiteral("1"), 2, 23, 7, 13);
    btnInicia = button(Frame1, "btnInicia", QStringLiteral("Inicia Quindarel"),
                       QStringLiteral("Inicializa a Quindarel"), 14, 17, 112, 26);
    Label2 = label(Frame1, "Label2", QStringLiteral("2"), 2, 50, 7, 13);
    btnLoggerOn = button(Frame1, "btnLoggerOn", QStringLiteral("Ativa Logger"),
                         QStringLiteral("Ativa o controle de gravação"), 14, 45, 112, 26);

    Frame2 = place(new QGroupBox(QStringLiteral("Finalização"), this), "Frame2", 133, 5, 134, 81);
    Label3 = label(Frame2, "Label3", QStringLiteral("1"), 7, 23, 7, 13);
    btnLoggerOff =
        button(Frame2, "btnLoggerOff", QStringLiteral("Desativa Logger"),
               QStringLiteral("Desativa controle de gravação de todas as portas"), 17, 17, 112, 26);
    Label4 = label(Frame2, "Label4", QStringLiteral("2"), 6, 49, 7, 13);
    btnFinaliza = button(Frame2, "btnFinaliza", QStringLiteral("Finaliza Quindarel"),
                         QStringLiteral("Finaliza a Quindarel"), 17, 45, 112, 26);

    Panel1 = place(new QFrame(this), "Panel1", 1, 88, 419, 121);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    btnLeiaMe = button(Panel1, "btnLeiaMe", QStringLiteral("Leia Me"),
                       QStringLiteral("Descrição e Procedimentos do Exemplo"), 7, 11, 75, 25);
    QFont boldItalic = btnLeiaMe->font();
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    btnLeiaMe->setFont(boldItalic);
    chkMostrarLog = place(new QCheckBox(QStringLiteral("Mostrar Log"), Panel1), "chkMostrarLog", 97,
                          15, 84, 17);
    chkMostrarLog->setChecked(true);
    btnSalvarlog =
        button(Panel1, "btnSalvarlog", QStringLiteral("Salvar Log"), QString(), 262, 11, 75, 25);
    btnLimpaLog = button(Panel1, "btnLimpaLog", QStringLiteral("Limpa Log"),
                         QStringLiteral("Limpa o Log da tela"), 339, 11, 77, 25);
    Label5 = label(Panel1, "Label5", QStringLiteral("Quantidade de placas:"), 8, 48, 128, 13);
    lblQtdePlacas = valueLabel(Panel1, "lblQtdePlacas", 138, 48);
    Label6 =
        label(Panel1, "Label6", QStringLiteral("Qtde de Canais para gravação:"), 202, 48, 180, 13);
    lblQtdeCanais = valueLabel(Panel1, "lblQtdeCanais", 384, 48);
    Label7 = label(Panel1, "Label7", QStringLiteral("Canais em gravação:"), 7, 68, 123, 13);
    lblCanaisEmGravacao = valueLabel(Panel1, "lblCanaisEmGravacao", 132, 69);
    Label9 = label(Panel1, "Label9", QStringLiteral("Limiar de Silêncio:"), 7, 89, 106, 13);
    txtLimiar = place(new QLineEdit(QStringLiteral("-24"), Panel1), "txtLimiar", 114, 85, 45, 21);
    Label10 = label(Panel1, "Label10", QStringLiteral("dB (-42 a +12)"), 165, 90, 86, 13);
    Label8 = label(Panel1, "Label8", QStringLiteral("Canal:"), 304, 88, 38, 13);
    txtCanal = place(new QLineEdit(Panel1), "txtCanal", 343, 83, 49, 21);
    txtCanal->setToolTip(QStringLiteral("Filtro no Canal especificado"));

    GroupBox1 =
        place(new QGroupBox(QStringLiteral("Log de Status"), this), "GroupBox1", 0, 210, 422, 226);
    memStatus = place(new LogPane(statusLog_, GroupBox1), "memStatus", 2, 16, 416, 203);
    // The board control has no face at run time; its site keeps the stored place.
    qdrSite = place(new QWidget(GroupBox1), "qdr", 232, 54, 32, 32);
    qdrSite->hide();
    qdr->setConfigPath(QStringLiteral("C:\\Arquivos de programas\\Quindarel4"));
    qdr->setStockSigPath(QStringLiteral("C:\\Arquivos de programas\\Quindarel4\\StockSigs\\"));

    GroupBox2 = place(new QGroupBox(QStringLiteral("Ligações Entrantes"), this), "GroupBox2", 422,
                      1, 336, 209);
    memEntrantes = place(new LogPane(incomingLog_, GroupBox2), "memEntrantes", 4, 24, 330, 181);
    memEntrantes->setReadOnly(true);
    incomingLog_.append(QString());

    GroupBox3 = place(new QGroupBox(QStringLiteral("Ligações Saintes"), this), "GroupBox3", 422,
                      210, 336, 225);
    memSaintes = place(new LogPane(outgoingLog_, GroupBox3), "memSaintes", 8, 16, 324, 205);
    memSaintes->setReadOnly(true);
    outgoingLog_.append(QString());
}

void TForm1Cls::wireHandlers() {
    connect(btnInicia, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::cmdInicia_Click); });
    connect(btnLoggerOn, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::cmdLoggerOn_Click); });
    connect(btnLoggerOff, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::cmdLoggerOff_Click); });
    connect(btnFinaliza, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::btnFinalizaClick); });
    connect(btnLeiaMe, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::btnLeiaMeClick); });
    connect(btnSalvarlog, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::btnSalvarlogClick); });
    connect(btnLimpaLog, &QPushButton::clicked, this,
            [this] { runCommand(&TForm1Cls::btnLimpaLogClick); });
    connect(txtCanal, &QLineEdit::textChanged, this, [this] { txtCanalChange(); });
    qdr->setEventSink(this);
}

void TForm1Cls::runCommand(void (TForm1Cls::*handler)()) {
    try {
        (this->*handler)();
    } catch (const PlatformError& error) {
        platform_.dialogs->showError(error.message());
    } catch (const std::exception& error) {
        platform_.dialogs->showError(QString::fromLocal8Bit(error.what()));
    }
}

void TForm1Cls::showValue(QLabel* label, int32_t value) {
    const QString text = QString::number(value);
    label->setText(text);
    auto width = valueWidths_.constFind(text);
    if (width == valueWidths_.cend()) {
        width = valueWidths_.insert(text, label->sizeHint().width());
    }
    label->resize(*width, label->height());
}

int32_t TForm1Cls::portCallCount(int port) const {
    return port >= 1 && port <= kCountedPorts ? PortCallCount[port - 1] : 0;
}

void TForm1Cls::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1Cls::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!frameFitted_ && isWindow()) {
        frameFitted_ = true;
        const QSize frame = frameGeometry().size() - size();
        resize(kFormWidth - frame.width(), kFormHeight - frame.height());
        move(kFormLeft, kFormTop);
    }
}

}  // namespace calllog
