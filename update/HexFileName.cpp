#include "HexFileName.h"

namespace HexFileName {

bool isAccepted(const QString &fileName)
{
    return fileName.startsWith(u"RVC", Qt::CaseInsensitive) && fileName.endsWith(u"hex", Qt::CaseInsensitive);
}

} // namespace HexFileName
