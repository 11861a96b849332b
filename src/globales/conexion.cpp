#include "conexion.h"

ConexionWCF::ConexionWCF()
    : headersGet{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                 {QStringLiteral("Accept"), QStringLiteral("application/json")},
                 {QStringLiteral("Access-Control_Allow_Origin"), QStringLiteral("*")},
                 {QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("GET, HEAD")}}
    , headersPost{{QStringLiteral("Content-Type"), QStringLiteral("text/plain")},
                  {QStringLiteral("Accept"), QStringLiteral("application/json")},
                  {QStringLiteral("Access-Control_Allow_Origin"), QStringLiteral("*")},
                  {QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("GET, HEAD")}}
{
}
