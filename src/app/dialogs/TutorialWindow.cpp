/*
 * Shows a fixed table of pages, one at a time, in a single window. The Back and Next buttons, the
 * constructor and ShowFromStart all go through ShowPage, which sets page_ and refreshes both
 * labels and the two buttons from it, so they cannot disagree. The state of the check box lives
 * only in the widget; callers carry it in and out with SetStopped and Stopped.
 */
#include "app/dialogs/TutorialWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/QtText.h"

namespace velmor::app {
namespace {

constexpr char kTitle[] = "チュートリアル";
constexpr char kBack[] = "< 戻る";
constexpr char kNext[] = "次へ >";
constexpr char kClose[] = "閉じる";
constexpr char kStop[] = "次回から表示しない";

struct TutorialPage {
    const char* heading;
    const char* text;
};

// The array size comes from the header, so a new page needs kPageCount raised too: a tenth entry
// alone does not compile, while a count of ten with nine entries leaves null pointers in the last
// page. The numbers in the headings are plain text and differ from the counter: the page headed
// "1." shows (2 / 9).
constexpr std::array<TutorialPage, TutorialWindow::kPageCount> kPages = {{
    {"ようこそ",
     "Velmor は、たくさんのファイルの名前をまとめて変える道具です。変更後の名前を確かめてから実行"
     "でき、実行した変更は元に戻せます。\n\nこのチュートリアルは、初めて使う方のための案内です。"
     "メニューの「ファイル」→「チュートリアル」から、いつでも開き直せます。"},
    {"1. 名前を変えるファイルを出す",
     "まず、名前を変えたいファイルのあるフォルダを、左のフォルダツリーで選びます。\n\n"
     "ほかにも、ファイルマネージャのフォルダのメニューから Velmor で開く、フォルダやファイルを"
     "ウィンドウに落とす、お気に入りボタンを押す、といった方法があります。詳しくはヘルプを"
     "ご覧ください。"},
    {"2. 規則を選ぶ",
     "右側の「リネーム設定」で、名前の変え方を一つ選びます。例えば「文字列 + 連番」なら、"
     "連番の規則を選び、「文字列」に旅_ と入れ、「開始」と「桁」を決めます。\n\n"
     "ほかに、前後への追加、大文字・小文字、文字の挿入・削除・置換、拡張子の変更、"
     "日付の付加、全角・半角の変換などがあります。"},
    {"3. ファイルを選んで確かめる",
     "リストでファイルを選ぶと、「変更後ファイル名」の列に新しい名前が表示されます。この時点では"
     "まだ何も変わっていません。毎回ここで確かめてください。\n\n"
     "Ctrl を押しながらクリックで追加、Shift で範囲、「全選択」ですべてを選べます。"
     "よければ「実行」か「Go Velmor!!」で名前を変えます。"},
    {"4. ネットワーク上のフォルダ",
     "ネットワーク上の共有フォルダは、ファイルマネージャで接続してマウントしておくと、"
     "フォルダツリーの「ドライブ」に表示されます。\n\n"
     "表示するドライブの種類は設定で選べます。ネットワークドライブを表示する設定にしてください。"},
    {"5. 連続置換",
     "「連続置換・正規表現」の欄では、いくつもの置換を一行で書けます。前>後 の組を | でつなぎます。"
     "\n\n例: (>[|)>] で丸括弧を角括弧に、(>|)>|[>|]> で括弧をすべて消します。\n\n"
     "よく使う行は固定リスト (StaticList.txt) "
     "に入れておくと、入力欄のダブルクリックで呼び出せます。"},
    {"6. 元に戻す",
     "実行した変更は、ツールバーの「戻す」で元に戻せます。括弧の中の数は、戻せる変更の数です。\n\n"
     "その日の変更は記録されるので、Velmor を閉じて開き直しても、同じ日のうちなら戻せます。"},
    {"7. ご意見をお寄せください",
     "Velmor のサポートページ (メニューの「ヘルプ」→「サポートページへ」) では、"
     "新しい版のお知らせや、ご意見・不具合の受け付けをしています。\n\n"
     "使ってみての感想を、ぜひお聞かせください。"},
    {"おわりに",
     "チュートリアルはここまでです。ほかにもいろいろな機能があるので、試してみてください。\n\n"
     "ヘルプには、規則ごとの例やコマンドの書き方など、さらに詳しい説明があります。"},
}};

}  // namespace

TutorialWindow::TutorialWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TutorialWindow"));
    setWindowTitle(FixedText(kTitle));
    // It stays beside the main window without taking the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("Label_Heading"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    layout->addWidget(heading_);
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("Label_Text"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setMinimumSize(340, 150);
    // The stretch gives spare height to the text, which keeps the button row at the bottom.
    layout->addWidget(text_, 1);

    stop_ = new QCheckBox(FixedText(kStop));
    stop_->setObjectName(QStringLiteral("CheckBox_Stop"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stop_);
    buttons->addStretch();
    back_ = new QPushButton(FixedText(kBack));
    back_->setObjectName(QStringLiteral("Button_Back"));
    next_ = new QPushButton(FixedText(kNext));
    next_->setObjectName(QStringLiteral("Button_Next"));
    auto* close = new QPushButton(FixedText(kClose));
    close->setObjectName(QStringLiteral("Button_Close"));
    for (QPushButton* button : {back_, next_, close}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(back_, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // This comes last because ShowPage uses both labels and both buttons, which must exist by now.
    ShowPage(0);
}

// Closing only hides the window and leaves page_ where it was, so the page is reset before each
// showing.
void TutorialWindow::ShowFromStart() {
    ShowPage(0);
    show();
}

void TutorialWindow::ShowPage(int index) {
    // Clamping lets the buttons pass page_ - 1 or page_ + 1 unchecked and keeps the table index
    // valid: -1 becomes 0, and 9 becomes 8.
    page_ = std::clamp(index, 0, kPageCount - 1);
    const TutorialPage& page = kPages[static_cast<std::size_t>(page_)];
    // The arg calls apply to the counter literal before the join, so a percent sign in a heading
    // would stay as it is.
    heading_->setText(FixedText(page.heading) +
                      QStringLiteral("  (%1 / %2)").arg(page_ + 1).arg(kPageCount));
    text_->setText(FixedText(page.text));
    back_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < kPageCount - 1);
}

bool TutorialWindow::Stopped() const {
    return stop_->isChecked();
}

void TutorialWindow::SetStopped(bool stopped) {
    stop_->setChecked(stopped);
}

}  // namespace velmor::app
