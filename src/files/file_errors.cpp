#include "files/file_errors.h"

#include <cerrno>

namespace zorva {

QString describe_file_error(int error_number) {
    switch (error_number) {
        case 0:
            return QStringLiteral("Nieznany błąd");
        case ENOSPC:
            return QStringLiteral("brak miejsca na dysku");
        case EDQUOT:
            return QStringLiteral("przekroczono przydział miejsca na dysku");
        case EFBIG:
            return QStringLiteral("plik przekracza dopuszczalny rozmiar");
        case EROFS:
            return QStringLiteral("dysk jest tylko do odczytu");
        case EACCES:
        case EPERM:
            return QStringLiteral("brak uprawnień do zapisu w folderze");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("folder nie istnieje");
        case EISDIR:
            return QStringLiteral("pod tą nazwą jest folder");
        case ENAMETOOLONG:
            return QStringLiteral("nazwa pliku jest zbyt długa");
        case ETXTBSY:
        case EBUSY:
            return QStringLiteral("plik jest używany przez inny program");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("otwartych jest zbyt wiele plików");
        case EIO:
            return QStringLiteral("błąd odczytu lub zapisu na dysku");
        case EXDEV:
            return QStringLiteral("nie można przenieść pliku między dyskami");
        default:
            return QStringLiteral("błąd systemu plików (kod %1)").arg(error_number);
    }
}

}  // namespace zorva
