/*
 * Gives the shared site-table pointer its single definition, initially null.
 */
#include "views/cloud_sites.h"

cloud_sites* the_cloud_sites = nullptr;
