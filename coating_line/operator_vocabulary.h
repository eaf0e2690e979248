#pragma once

#include <QString>

#include <functional>

// Every visible text of the operator displays passes through the product's operator vocabulary.
// The operator window installs its vocabulary; without one a text stays as it is.
QString translate_this(const QString& text);
void install_operator_vocabulary(std::function<QString(const QString&)> vocabulary);
