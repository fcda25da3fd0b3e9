#pragma once

#include "ui_about.h"

#include <QDialog>

// The About box: name, maker, version and a way to the web site.
class UIAbout : public QDialog, private Ui_About {
    Q_OBJECT

public:
    explicit UIAbout(QWidget *parent = nullptr);

public Q_SLOTS:
    void visitWebSite();
    // Looks for a newer version: for now the web site says which is newest.
    void checkUpdate();
};
