#pragma once
// The folding details text of a message form. Constructed on a built
// TMessageForm, it places itself hidden below the form's contents, sized to
// the details (at most 500 x 200 pixels, with scroll bars beyond), widens the
// form when the details need it, turns the form's cancel button into the
// switch "Details..." (Esc therefore folds too) and takes over the form's
// Ctrl+C, which then copies the details as well. The form owns the memo.

#include <QPlainTextEdit>

class QKeyEvent;
class TMessageForm;

class TMMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    TMMemo(TMessageForm *form, const QString &details);

    // Shows or hides the details and grows or shrinks the form to fit.
    void btnDetailClick();
    // Ctrl+C: beeps and copies GetFormText.
    void CustomKeyDown(QKeyEvent *event);
    // Caption, message, details and button captions framed by lines of 27
    // hyphens, lines ended by "\r\n".
    QString GetFormText() const;

private:
    TMessageForm *FForm;
};
