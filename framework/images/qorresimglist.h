#pragma once
// Loading a single picture through a resource image list.

#include <QIcon>
#include <QString>

// The first image of the resource as an icon of Size x Size (with its
// disabled look). Throws Exception when the resource does not exist.
QIcon LoadResourceIcon(const QString &ResourceName, int Size);
