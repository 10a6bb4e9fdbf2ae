// The main window: its controls, the start-up probe, the close guard and the read-me.
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

struct ControlCase {
    const char* name;
    const char* parent;
    QRect geometry;
    const char* text;  // caption or text; nullptr where the control shows none
    const char* hint;
};

const ControlCase kControls[] = {
    {"Frame1", "Form1Cls", {2, 5, 133, 81}, "Inicialização", ""},
    {"Label1", "Frame1", {2, 23, 7, 13}, "1", ""},
    {"btnInicia", "Frame1", {14, 17, 112, 26}, "Inicia Quindarel", "Inicializa a Quindarel"},
    {"Label2", "Frame1", {2, 50, 7, 13}, "2", ""},
    {"btnLoggerOn", "Frame1", {14, 45, 112, 26}, "Ativa Logger", "Ativa o controle de gravação"},
    {"Frame2", "Form1Cls", {133, 5, 134, 81}, "Finalização", ""},
    {"Label3", "Frame2", {7, 23, 7, 13}, "1", ""},
    {"btnLoggerOff",
     "Frame2",
     {17, 17, 112, 26},
     "Desativa Logger",
     "Desativa controle de gravação de todas as portas"},
    {"Label4", "Frame2", {6, 49, 7, 13}, "2", ""},
    {"btnFinaliza", "Frame2", {17, 45, 112, 26}, "Finaliza Quindarel", "Finaliza a Quindarel"},
    {"Panel1", "Form1Cls", {1, 88, 419, 121}, nullptr, ""},
    {"btnLeiaMe", "Panel1", {7, 11, 75, 25}, "Leia Me", "Descrição e Procedimentos do Exemplo"},
    {"chkMostrarLog", "Panel1", {97, 15, 84, 17}, "Mostrar Log", ""},
    {"btnSalvarlog", "Panel1", {262, 11, 75, 25}, "Salvar Log", ""},
    {"btnLimpaLog", "Panel1", {339, 11, 77, 25}, "Limpa Log", "Limpa o Log da tela"},
    {"Label5", "Panel1", {8, 48, 128, 13}, "Quantidade de placas:", ""},
    {"lblQtdePlacas", "Panel1", {138, 48, 4, 13}, "", ""},
    {"Label6", "Panel1", {202, 48, 180, 13}, "Qtde de Canais para gravação:", ""},
    {"lblQtdeCanais", "Panel1", {384, 48, 4, 13}, "", ""},
    {"Label7", "Panel1", {7, 68, 123, 13}, "Canais em gravação:", ""},
    {"lblCanaisEmGravacao", "Panel1", {132, 69, 4, 13}, "", ""},
    {"Label9", "Panel1", {7, 89, 106, 13}, "Limiar de Silêncio:", ""},
    {"txtLimiar", "Panel1", {114, 85, 45, 21}, "-24", ""},
    {"Label10", "Panel1", {165, 90, 86, 13}, "dB (-42 a +12)", ""},
    {"Label8", "Panel1", {304, 88, 38, 13}, "Canal:", ""},
    {"txtCanal", "Panel1", {343, 83, 49, 21}, "", "Filtro no Canal especificado"},
    {"GroupBox1", "Form1Cls", {0, 210, 422, 226}, "Log de Status", ""},
    {"memStatus", "GroupBox1", {2, 16, 416, 203}, nullptr, ""},
    {"qdr", "GroupBox1", {232, 54, 32, 32}, nullptr, ""},
    {"GroupBox2", "Form1Cls", {422, 1, 336, 209}, "Ligações Entrantes", ""},
    {"memEntrantes", "GroupBox2", {4, 24, 330, 181}, nullptr, ""},
    {"GroupBox3", "Form1Cls", {422, 210, 336, 225}, "Ligações Saintes", ""},
    {"memSaintes", "GroupBox3", {8, 16, 324, 205}, nullptr, ""},
    {"Image1", "Form1Cls", {266, 9, 156, 79}, nullptr, ""},
};

QString shownText(QWidget* widget) {
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
        return b->text();
    }
    if (auto* l = qobject_cast<QLabel*>(widget)) {
        return l->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        return e->text();
    }
    if (auto* g = qobject_cast<QGroupBox*>(widget)) {
        return g->title();
    }
    return {};
}

class WindowTest : public FormFixture {};

TEST_F(WindowTest, EveryControlHasItsParentPlaceTextHintAndFont) {
    createForm();
    EXPECT_EQ(form->objectName(), "Form1Cls");
    EXPECT_EQ(form->windowTitle(), "->Exemplo de Logger para placas Vantorell E1");
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* widget = child<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        EXPECT_EQ(widget->geometry(), c.geometry);
        if (c.text != nullptr) {
            EXPECT_EQ(shownText(widget), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(widget->font().family(), "Verdana");
        EXPECT_EQ(widget->font().pointSize(), 8);
    }
}

TEST_F(WindowTest, StoredSettingsAndPanesAsTheOperatorFindsThem) {
    createForm();
    EXPECT_TRUE(child<QCheckBox>("chkMostrarLog")->isChecked());
    const QFont leiaMe = child<QPushButton>("btnLeiaMe")->font();
    EXPECT_TRUE(leiaMe.bold());
    EXPECT_TRUE(leiaMe.italic());
    EXPECT_EQ(child<QFrame>("Panel1")->frameShadow(), QFrame::Sunken);
    EXPECT_FALSE(child<LogPane>("memStatus")->isReadOnly());
    EXPECT_TRUE(child<LogPane>("memEntrantes")->isReadOnly());
    EXPECT_TRUE(child<LogPane>("memSaintes")->isReadOnly());
    EXPECT_EQ(incomingLines(), QStringList{QString()});
    EXPECT_EQ(outgoingLines(), QStringList{QString()});
    EXPECT_EQ(child<QLabel>("lblQtdePlacas")->palette().color(QPalette::Window),
              QColor(209, 243, 243));
    EXPECT_FALSE(child<QLabel>("Image1")->pixmap().isNull());
    EXPECT_EQ(board->configPath, "C:\\Arquivos de programas\\Quindarel4");
    EXPECT_EQ(board->stockSigPath, "C:\\Arquivos de programas\\Quindarel4\\StockSigs\\");
}

// The value labels as the window is drawn, empty at first and with their numbers after the
// library started: their background is there on screen, not only in the palette.
TEST_F(WindowTest, ValueLabelsShowTheirBackgroundWhereTheWindowIsDrawn) {
    createForm();
    form->show();
    const QColor background(209, 243, 243);
    const char* const values[] = {"lblQtdePlacas", "lblQtdeCanais", "lblCanaisEmGravacao"};
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "after the start" : "before the start");
        if (started) {
            click("btnInicia");
            ASSERT_EQ(labelText("lblQtdeCanais"), "60");
        }
        const QImage window = form->grab().toImage();
        int shown = 0;
        for (const char* name : values) {
            SCOPED_TRACE(name);
            const QLabel* value = child<QLabel>(name);
            const QRect place(value->mapTo(form.get(), QPoint(0, 0)), value->size());
            int inPlace = 0;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x) {
                    inPlace += window.pixelColor(x, y) == background ? 1 : 0;
                }
            }
            // Around the digits, the label is its colour.
            const int area = place.width() * place.height();
            EXPECT_GE(inPlace, started ? area / 2 : area);
            shown += inPlace;
        }
        // ... and nothing else of the window is.
        int everywhere = 0;
        for (int y = 0; y < window.height(); ++y) {
            for (int x = 0; x < window.width(); ++x) {
                everywhere += window.pixelColor(x, y) == background ? 1 : 0;
            }
        }
        EXPECT_EQ(everywhere, shown);
    }
}

TEST_F(WindowTest, ProbeWritesBothVersionsWithTimeAndNoPort) {
    createForm();
    EXPECT_EQ(statusLines(),
              (QStringList{"<14:05:12>Versão DLL -> DLL 1.0", "<14:05:12>Versão OCX -> OCX 1.0"}));
    EXPECT_EQ(board->callsNamed("GetVersionText"),
              (std::vector<std::string>{"GetVersionText(0)", "GetVersionText(1)"}));
}

TEST_F(WindowTest, FailedVersionQueriesSayFalha) {
    board->status["GetVersionText"] = 9;
    createForm();
    EXPECT_EQ(statusTexts(), (QStringList{"Versão DLL -> Falha", "Versão OCX -> Falha"}));
}

TEST_F(WindowTest, VersionTextFillingTheWholeBufferIsTakenWhole) {
    board->versionText[0] = QByteArray(256, 'v');
    createForm();
    EXPECT_EQ(statusTexts().at(0), "Versão DLL -> " + QString(256, QLatin1Char('v')));
}

struct ConfigFolderCase {
    friend void PrintTo(const ConfigFolderCase& c, std::ostream* os) {
        *os << (c.expected != nullptr ? c.expected : "stored path");
    }

    bool arquivos;
    bool programFiles;
    const char* expected;  // relative to the root; nullptr keeps the stored path
};

class ConfigPathChoice : public FormFixture,
                         public ::testing::WithParamInterface<ConfigFolderCase> {};

TEST_P(ConfigPathChoice, FollowsTheFoldersAtTheRoot) {
    const ConfigFolderCase c = GetParam();
    const QDir rootDir(root.path());
    if (c.arquivos) {
        rootDir.mkdir("Arquivos de Programas");
    }
    if (c.programFiles) {
        rootDir.mkdir("Program Files");
    }
    createForm();
    const QString expected = c.expected != nullptr ? rootDir.filePath(QString::fromUtf8(c.expected))
                                                   : "C:\\Arquivos de programas\\Quindarel4";
    EXPECT_EQ(board->configPath, expected);
    EXPECT_EQ(statusLines().size(), 2);  // nothing reported about the choice
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ConfigPathChoice,
    ::testing::Values(ConfigFolderCase{true, true, "Arquivos de Programas/Quindarel4"},
                      ConfigFolderCase{true, false, "Arquivos de Programas/Quindarel4"},
                      ConfigFolderCase{false, true, "Program Files/Quindarel4"},
                      ConfigFolderCase{false, false, nullptr}),
    [](const ::testing::TestParamInfo<ConfigFolderCase>& param) {
        return std::string(param.param.arquivos ? "Arquivos" : "NoArquivos") +
               (param.param.programFiles ? "ProgramFiles" : "NoProgramFiles");
    });

TEST_F(WindowTest, CloseIsRefusedWhileTheDriverIsEnabled) {
    createForm();
    form->show();
    board->driverEnabled = true;
    EXPECT_FALSE(form->close());
    EXPECT_FALSE(form->close());
    ASSERT_EQ(dialogs->messages.size(), 2U);
    EXPECT_EQ(dialogs->messages[0].text,
              "Você deve finalizar a Quindarel antes de fechar a aplicação");
    EXPECT_EQ(dialogs->messages[0].caption, "Aviso");
    EXPECT_TRUE(form->isVisible());

    board->driverEnabled = false;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogs->messages.size(), 2U);
}

TEST_F(WindowTest, LeiaMeOpensTheReadMeBesideTheProgram) {
    createForm();
    click("btnLeiaMe");
    EXPECT_EQ(shell->opened, QStringList{programFolder() + "Leiame.txt"});
}

}  // namespace

}  // namespace calllog
