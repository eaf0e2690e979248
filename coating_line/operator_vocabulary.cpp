#include "coating_line/operator_vocabulary.h"

#include <utility>

namespace {
namespace operator_vocabulary_unit {

std::function<QString(const QString&)>& vocabulary()
{
    static std::function<QString(const QString&)> installed;
    return installed;
}

}  // namespace operator_vocabulary_unit
}  // namespace

QString translate_this(const QString& text)
{
    const auto& vocabulary = operator_vocabulary_unit::vocabulary();
    return vocabulary ? vocabulary(text) : text;
}

void install_operator_vocabulary(std::function<QString(const QString&)> vocabulary)
{
    operator_vocabulary_unit::vocabulary() = std::move(vocabulary);
}
