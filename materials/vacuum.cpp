/*
 * Labels the type and the real-part plot after the base constructor has run.
 */
#include "materials/vacuum.h"

nv_vacuum::nv_vacuum(const QString& name) : nv_dielectric_function(name)
{
    type_spec = type_name(QStringLiteral("Vacuum"));
    plotpara_real.title = QStringLiteral("Vacuum");
}
