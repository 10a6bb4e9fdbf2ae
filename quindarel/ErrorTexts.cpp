/*
 * Maps a status code to its Portuguese message through one switch. Each result points to a string
 * literal, so it lives as long as the program, must not be freed or modified, and is never null,
 * even for an unlisted code. Accented letters are written as hex escapes, which fixes their bytes
 * whatever encoding the source file is saved in.
 */
#include "quindarel/ErrorTexts.h"

#include "quindarel/traffic/Status.h"

namespace quindarel {

// The texts are Windows-1252 bytes, as the caller's buffer carries them.
const char* errorText(int code) {
    switch (code) {
        case kOk:
            // The literal is split because a hex escape takes in every hex digit that follows:
            // unsplit, \xed would swallow the "da" after it and no longer stand for one byte. The
            // compiler joins the two pieces only after reading the escapes.
            return "Opera\xe7\xe3o conclu\xed"
                   "da com sucesso";
        case kAlreadyStarted:
            return "A biblioteca j\xe1 est\xe1 iniciada";
        case kNotStarted:
            return "A biblioteca n\xe3o foi iniciada";
        case kBadSelector:
            return "Seletor de vers\xe3o inv\xe1lido";
        case kBadPort:
            return "Porta fora da faixa da placa";
        case kLoggerExists:
            return "J\xe1 existe um logger nesta porta";
        case kNoLogger:
            return "N\xe3o h\xe1 logger nesta porta";
        case kBadThreshold:
            return "Limiar de sil\xeancio fora da faixa (-42 a +12 dB)";
        case kBadFormat:
            return "Formato de grava\xe7\xe3o n\xe3o suportado";
        case kFolderMissing:
            return "A pasta do arquivo de grava\xe7\xe3o n\xe3o existe";
        case kCannotCreateFile:
            return "N\xe3o foi poss\xedvel criar o arquivo de grava\xe7\xe3o";
        case kNotRecording:
            return "A porta n\xe3o est\xe1 gravando";
        case kWriteFailed:
            return "Falha ao gravar o arquivo (disco cheio ou sem permiss\xe3o)";
        case kBadSetting:
            return "Configura\xe7\xe3o inv\xe1lida; usado o valor padr\xe3o";
        case kBoardSyncLost:
            return "A placa perdeu o sincronismo interno";
        case kBoardBufferOverrun:
            return "Estouro do buffer de \xe1udio da placa";
        case kBoardFirmwareTimeout:
            return "O firmware da placa n\xe3o respondeu a tempo";
        case kDahdiSpanMissing:
            return "Span DAHDI do enlace n\xe3o encontrado";
        case kDahdiSpanInAlarm:
            return "Span DAHDI do enlace em alarme na partida";
        case kDahdiChannelUnavailable:
            // Split for the same reason, as the d and e after \xf4 are hex digits; in \xe3o the o
            // ends the escape by itself.
            return "Canal DAHDI n\xe3o p\xf4"
                   "de ser aberto";
        case kDahdiReadFailed:
            return "Falha de leitura em canal DAHDI";
        case kDahdiDeviceGone:
            return "Dispositivo DAHDI removido";
        case kDahdiChannelStalled:
            return "Canal DAHDI parou de entregar \xe1udio";
        case kDahdiQueryFailed:
            return "Falha ao consultar canal DAHDI (ioctl)";
        default:
            return "Erro desconhecido";
    }
}

}  // namespace quindarel
