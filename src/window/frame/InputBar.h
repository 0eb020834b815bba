#pragma once
// The Query Input bar's contents: the four input boxes with their labels and the Ph query
// type, placed at their template positions in dialog units.

#include <QWidget>

class QComboBox;
class QRadioButton;

constexpr int IDD_INPUT_BAR = 132;

class CInputBar : public QWidget {
    Q_OBJECT
public:
    explicit CInputBar(QWidget* pParent = nullptr);

    QComboBox* Combo(int nId) const;
    QRadioButton* Radio(int nId) const;
    // Checks one Ph query type button; the others of the group clear.
    void CheckRadio(int nId);

    QSize sizeHint() const override;

private:
    QSize m_sizeTemplate;
};
