#include "tools/testseal/testseal.h"

#include "sign/ans1reader.h"
#include "sign/derencoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace TestSeal {

namespace {

const QByteArray kDefaultId = QByteArrayLiteral("1234567812345678");
const QString kSm2WithSm3 = QStringLiteral("1.2.156.10197.1.501");

const unsigned char *U(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// SM3 digest as OpenSSL computes it, independent of our own.
QByteArray Sm3Digest(const QByteArray &bytes)
{
    QByteArray out(32, '\0');
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char *>(out.data()),
               &length, EVP_sm3(), nullptr);
    return length == 32 ? out : QByteArray();
}

EVP_PKEY *PublicKeyFromBytes(QByteArray key)
{
    if (key.size() == 64)
        key.prepend('\x04');
    EVP_PKEY *pkey = nullptr;
    OSSL_PARAM_BLD *build = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "SM2", 0);
    OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, key.constData(), size_t(key.size()));
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr);
    if (ctx && EVP_PKEY_fromdata_init(ctx) == 1)
        EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    return pkey;
}

// x || y of the key's public point; empty when it is not an uncompressed 65-byte point.
QByteArray PublicKeyBytes(EVP_PKEY *key)
{
    unsigned char point[65];
    size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) == 1 &&
        length == 65 && point[0] == 0x04)
        return QByteArray(reinterpret_cast<const char *>(point + 1), 64);
    return QByteArray();
}

// An X.509 v3 certificate of subjectKey named C=CN, CN=commonName, signed (SM2 with SM3, default id) by
// issuerKey under the name C=CN, CN=issuerName; validity from notBefore to notAfter (UTC).
QByteArray MakeCertificate(EVP_PKEY *subjectKey, const QString &commonName, EVP_PKEY *issuerKey,
                           const QString &issuerName, const QDateTime &notBefore, const QDateTime &notAfter,
                           long serial, const QString &organization = QString(),
                           const QList<QPair<QByteArray, QByteArray>> &extensions = {})
{
    X509 *x509 = X509_new();
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), serial);
    ASN1_TIME_set(X509_getm_notBefore(x509), time_t(notBefore.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(x509), time_t(notAfter.toSecsSinceEpoch()));
    X509_set_pubkey(x509, subjectKey);
    const auto fillName = [&organization](X509_NAME *name, const QString &text) {
        X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, U(QByteArrayLiteral("CN")), -1, -1, 0);
        const QByteArray o = organization.toUtf8();
        if (!o.isEmpty())
            X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, U(o), -1, -1, 0);
        const QByteArray cn = text.toUtf8();
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, U(cn), -1, -1, 0);
    };
    fillName(X509_get_subject_name(x509), commonName);
    fillName(X509_get_issuer_name(x509), issuerName);
    for (const auto &extension : extensions) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, nullptr, x509, nullptr, nullptr, 0);
        X509_EXTENSION *made =
            X509V3_EXT_conf(nullptr, &context, extension.first.constData(), extension.second.constData());
        if (made) {
            X509_add_ext(x509, made, -1);
            X509_EXTENSION_free(made);
        }
    }

    // The certificate signature is SM2 with SM3 and the default signer id.
    QByteArray der;
    EVP_MD_CTX *mctx = EVP_MD_CTX_new();
    EVP_PKEY_CTX *pctx = nullptr;
    if (EVP_DigestSignInit_ex(mctx, &pctx, "SM3", nullptr, nullptr, issuerKey, nullptr) == 1 &&
        EVP_PKEY_CTX_set1_id(pctx, kDefaultId.constData(), size_t(kDefaultId.size())) == 1 &&
        X509_sign_ctx(x509, mctx) > 0) {
        unsigned char *out = nullptr;
        const int length = i2d_X509(x509, &out);
        if (length > 0)
            der = QByteArray(reinterpret_cast<const char *>(out), length);
        OPENSSL_free(out);
    }
    EVP_MD_CTX_free(mctx);
    X509_free(x509);
    return der;
}

QByteArray SelfSignedCertificate(EVP_PKEY *key, const QString &commonName)
{
    // Valid from before the signing times the fixtures use until ten years from now.
    const QDateTime from(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    return MakeCertificate(key, commonName, key, commonName, from,
                           QDateTime::currentDateTimeUtc().addDays(3650), 0x1234);
}

QByteArray SignOnce(EVP_PKEY *key, const QByteArray &message, Sm2Digest digest)
{
    QByteArray der(80, '\0');
    size_t length = size_t(der.size());
    bool ok = false;
    if (digest == Sm2Digest::WithZa) {
        EVP_MD_CTX *mctx = EVP_MD_CTX_new();
        EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_CTX_set1_id(pctx, kDefaultId.constData(), size_t(kDefaultId.size()));
        EVP_MD_CTX_set_pkey_ctx(mctx, pctx);
        ok = EVP_DigestSignInit(mctx, nullptr, EVP_sm3(), nullptr, key) == 1 &&
             EVP_DigestSign(mctx, reinterpret_cast<unsigned char *>(der.data()), &length, U(message),
                            size_t(message.size())) == 1;
        EVP_MD_CTX_free(mctx);
        EVP_PKEY_CTX_free(pctx);
    } else {
        // EVP_PKEY_sign takes the given 32 bytes as e itself.
        const QByteArray e = Sm3Digest(message);
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
        ok = EVP_PKEY_sign_init(ctx) == 1 &&
             EVP_PKEY_sign(ctx, reinterpret_cast<unsigned char *>(der.data()), &length, U(e), 32) == 1;
        EVP_PKEY_CTX_free(ctx);
    }
    return ok ? der.left(int(length)) : QByteArray();
}

QByteArray Image(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

Sm2TestKey::Sm2TestKey(const QString &commonName)
{
    m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    if (!m_key)
        return;
    m_publicKey = PublicKeyBytes(m_key);
    m_certificate = SelfSignedCertificate(m_key, commonName);
}

Sm2TestKey::Sm2TestKey(const QByteArray &privateKeyPem, const QByteArray &certificatePem)
{
    BIO *keyBio = BIO_new_mem_buf(privateKeyPem.constData(), privateKeyPem.size());
    m_key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(keyBio);
    if (!m_key)
        return;
    m_publicKey = PublicKeyBytes(m_key);

    BIO *certBio = BIO_new_mem_buf(certificatePem.constData(), certificatePem.size());
    X509 *x509 = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(certBio);
    if (!x509)
        return;
    // The certificate must carry this key.
    if (EVP_PKEY_eq(X509_get0_pubkey(x509), m_key) == 1) {
        unsigned char *out = nullptr;
        const int length = i2d_X509(x509, &out);
        if (length > 0)
            m_certificate = QByteArray(reinterpret_cast<const char *>(out), length);
        OPENSSL_free(out);
    }
    X509_free(x509);
}

QByteArray Sm2TestKey::IssueCertificate(const QString &commonName, const Sm2TestKey &issuer,
                                        const QString &issuerName, const QDateTime &notBefore,
                                        const QDateTime &notAfter, long serial,
                                        const QString &organization) const
{
    if (!m_key || !issuer.m_key)
        return QByteArray();
    return MakeCertificate(m_key, commonName, issuer.m_key, issuerName, notBefore, notAfter, serial,
                           organization);
}

QByteArray Sm2TestKey::IssueCertificateWith(const QString &commonName, const Sm2TestKey &issuer,
                                            const QString &issuerName, const QDateTime &notBefore,
                                            const QDateTime &notAfter, long serial,
                                            const QList<QPair<QByteArray, QByteArray>> &extensions) const
{
    if (!m_key || !issuer.m_key)
        return QByteArray();
    return MakeCertificate(m_key, commonName, issuer.m_key, issuerName, notBefore, notAfter, serial,
                           QString(), extensions);
}

Sm2TestKey::~Sm2TestKey()
{
    EVP_PKEY_free(m_key);
}

QByteArray Sm2TestKey::Sign(const QByteArray &message, Sm2Digest digest) const
{
    return m_key ? SignOnce(m_key, message, digest) : QByteArray();
}

namespace {
QByteArray BnBytes(const BIGNUM *n, int size = 32)
{
    QByteArray out(size, '\0');
    BN_bn2binpad(n, reinterpret_cast<unsigned char *>(out.data()), size);
    return out;
}
} // namespace

QByteArray Sm2TestKey::SignDeterministic(const QByteArray &message) const
{
    if (!m_key || m_publicKey.size() != 64)
        return QByteArray();
    BIGNUM *d = nullptr;
    if (EVP_PKEY_get_bn_param(m_key, OSSL_PKEY_PARAM_PRIV_KEY, &d) != 1)
        return QByteArray();
    EC_GROUP *group = EC_GROUP_new_by_curve_name(NID_sm2);
    BN_CTX *ctx = BN_CTX_new();
    BIGNUM *p = BN_new(), *a = BN_new(), *b = BN_new(), *gx = BN_new(), *gy = BN_new();
    BIGNUM *k = BN_new(), *x1 = BN_new(), *e = BN_new(), *r = BN_new(), *s = BN_new(), *t = BN_new();
    EC_POINT *point = group ? EC_POINT_new(group) : nullptr;
    QByteArray der;
    const BIGNUM *order = group ? EC_GROUP_get0_order(group) : nullptr;
    if (point && order && EC_GROUP_get_curve(group, p, a, b, ctx) == 1 &&
        EC_POINT_get_affine_coordinates(group, EC_GROUP_get0_generator(group), gx, gy, ctx) == 1) {
        // e = SM3(Z_A || M), Z_A = SM3(ENTL || ID || a || b || xG || yG || xA || yA).
        QByteArray za;
        const int bits = kDefaultId.size() * 8;
        za.append(char(bits >> 8)).append(char(bits & 0xff)).append(kDefaultId);
        za += BnBytes(a) + BnBytes(b) + BnBytes(gx) + BnBytes(gy) + m_publicKey;
        const QByteArray digest = Sm3Digest(Sm3Digest(za) + message);
        BN_bin2bn(U(digest), digest.size(), e);
        const QByteArray secret = BnBytes(d);
        for (int counter = 0; counter < 100 && der.isEmpty(); ++counter) {
            QByteArray seed = secret + digest;
            seed.append(char(counter));
            const QByteArray kBytes = Sm3Digest(seed);
            BN_bin2bn(U(kBytes), kBytes.size(), k);
            BN_nnmod(k, k, order, ctx);
            if (BN_is_zero(k) || EC_POINT_mul(group, point, k, nullptr, nullptr, ctx) != 1 ||
                EC_POINT_get_affine_coordinates(group, point, x1, nullptr, ctx) != 1)
                continue;
            BN_mod_add(r, e, x1, order, ctx); // r = (e + x1) mod n
            BN_add(t, r, k);
            if (BN_is_zero(r) || BN_cmp(t, order) == 0)
                continue;
            // s = (1 + d)^-1 * (k - r*d) mod n
            BN_mod_mul(t, r, d, order, ctx);
            BN_mod_sub(s, k, t, order, ctx);
            BN_copy(t, d);
            BN_add_word(t, 1);
            if (!BN_mod_inverse(t, t, order, ctx))
                break;
            BN_mod_mul(s, s, t, order, ctx);
            if (BN_is_zero(s))
                continue;
            der = EncodeSignature(BnBytes(r), BnBytes(s));
        }
    }
    EC_POINT_free(point);
    for (BIGNUM *n : {p, a, b, gx, gy, k, x1, e, r, s, t})
        BN_free(n);
    BN_clear_free(d);
    BN_CTX_free(ctx);
    EC_GROUP_free(group);
    return der;
}

QByteArray Sm2TestKey::SignWithShortInteger(const QByteArray &message, Sm2Digest digest, int *tries,
                                            int maxTries) const
{
    for (int i = 1; i <= maxTries; ++i) {
        const QByteArray der = Sign(message, digest);
        const QPair<int, int> lengths = SignatureIntegerLengths(der);
        if (lengths.first >= 0 && (lengths.first < 32 || lengths.second < 32)) {
            if (tries)
                *tries = i;
            return der;
        }
    }
    if (tries)
        *tries = maxTries;
    return QByteArray();
}

bool OpenSslVerify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &derSignature,
                   Sm2Digest digest)
{
    EVP_PKEY *key = PublicKeyFromBytes(publicKey);
    if (!key)
        return false;
    bool ok = false;
    if (digest == Sm2Digest::WithZa) {
        EVP_MD_CTX *mctx = EVP_MD_CTX_new();
        EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_CTX_set1_id(pctx, kDefaultId.constData(), size_t(kDefaultId.size()));
        EVP_MD_CTX_set_pkey_ctx(mctx, pctx);
        ok = EVP_DigestVerifyInit(mctx, nullptr, EVP_sm3(), nullptr, key) == 1 &&
             EVP_DigestVerify(mctx, U(derSignature), size_t(derSignature.size()), U(message),
                              size_t(message.size())) == 1;
        EVP_MD_CTX_free(mctx);
        EVP_PKEY_CTX_free(pctx);
    } else {
        const QByteArray e = Sm3Digest(message);
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
        ok = EVP_PKEY_verify_init(ctx) == 1 &&
             EVP_PKEY_verify(ctx, U(derSignature), size_t(derSignature.size()), U(e), 32) == 1;
        EVP_PKEY_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    return ok;
}

QByteArray OpenSslCertificatePublicKey(const QByteArray &certificate)
{
    const unsigned char *in = U(certificate);
    X509 *x509 = d2i_X509(nullptr, &in, certificate.size());
    if (!x509)
        return QByteArray();
    QByteArray out;
    const ASN1_BIT_STRING *key = X509_get0_pubkey_bitstr(x509);
    if (key)
        out = QByteArray(reinterpret_cast<const char *>(key->data), key->length);
    X509_free(x509);
    return out;
}

QByteArray EncodeSignature(const QByteArray &r, const QByteArray &s)
{
    return DerEncoder::Sequence({DerEncoder::IntegerFromBytes(r), DerEncoder::IntegerFromBytes(s)});
}

QPair<int, int> SignatureIntegerLengths(const QByteArray &der)
{
    Ans1Reader reader;
    reader.OpenData(der);
    const Ans1BerNodeReader *r = reader.GetNode(QStringLiteral("0.0*1.0"));
    const Ans1BerNodeReader *s = reader.GetNode(QStringLiteral("0.0*1.1"));
    if (!reader.IsDataOK() || !r || !s)
        return qMakePair(-1, -1);
    return qMakePair(r->GetContentLength(), s->GetContentLength());
}

QByteArray ImageBytes(const char *format, int width, int height, const QColor &fill, bool whiteCorner)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    if (whiteCorner) {
        for (int y = 0; y < 2 && y < height; ++y)
            for (int x = 0; x < 2 && x < width; ++x)
                image.setPixel(x, y, qRgb(255, 255, 255));
    }
    return Image(image, format);
}

QByteArray GifBytes()
{
    return QByteArray::fromBase64(QByteArrayLiteral("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="));
}

BuiltSeal BuildSeal(const SealOptions &options, const Sm2TestKey &maker)
{
    const bool v2020 = options.type == 2;
    const int headerVersion = options.headerVersion ? options.headerVersion : (v2020 ? 4 : 1);
    const QByteArray picture = options.pictureData.isEmpty() ? ImageBytes("PNG") : options.pictureData;
    auto time = [v2020](const QDateTime &t) {
        return v2020 ? DerEncoder::GeneralizedTime(t) : DerEncoder::UtcTime(t);
    };

    const QByteArray header =
        DerEncoder::Sequence({DerEncoder::IA5String(QStringLiteral("ES")), DerEncoder::Integer(headerVersion),
                              DerEncoder::IA5String(options.vid)});
    const QByteArray certList = DerEncoder::Sequence({DerEncoder::OctetString(maker.Certificate())});
    QList<QByteArray> property{DerEncoder::Integer(options.sealType),
                               DerEncoder::Utf8String(options.sealName)};
    if (v2020)
        property << DerEncoder::Integer(1); // certListType: certificates
    property << certList << time(options.createDate) << time(options.validStart) << time(options.validEnd);
    const QByteArray pictureInfo = DerEncoder::Sequence(
        {DerEncoder::IA5String(options.pictureType), DerEncoder::OctetString(picture),
         DerEncoder::Integer(options.pictureWidth), DerEncoder::Integer(options.pictureHeight)});
    const QByteArray sealInfo = DerEncoder::Sequence(
        {header, DerEncoder::IA5String(options.esId), DerEncoder::Sequence(property), pictureInfo});

    const QByteArray certificate = DerEncoder::OctetString(maker.Certificate());
    const QByteArray algorithm = DerEncoder::ObjectIdentifier(kSm2WithSm3);
    BuiltSeal built;
    built.pictureData = picture;
    if (v2020) {
        const QByteArray tbs = sealInfo + certificate + algorithm;
        const QByteArray signature =
            options.deterministic ? maker.SignDeterministic(tbs) : maker.Sign(tbs, Sm2Digest::WithZa);
        built.data =
            DerEncoder::Sequence({sealInfo, certificate, algorithm, DerEncoder::BitString(signature)});
    } else {
        const QByteArray signature = options.deterministic ? maker.SignDeterministic(sealInfo)
                                                           : maker.Sign(sealInfo, Sm2Digest::WithZa);
        built.data = DerEncoder::Sequence(
            {sealInfo, DerEncoder::Sequence({certificate, algorithm, DerEncoder::BitString(signature)})});
    }
    return built;
}

BuiltSignedValue BuildSignedValue(const SignedValueOptions &options, const Sm2TestKey &signer)
{
    const bool v2020 = options.type == 2;
    BuiltSignedValue built;
    if (options.seal.isEmpty()) {
        SealOptions sealOptions;
        sealOptions.type = options.type;
        built.seal = BuildSeal(sealOptions, signer).data;
    } else {
        built.seal = options.seal;
    }
    const int version = options.version ? options.version : (v2020 ? 4 : 1);
    const QByteArray certificate =
        DerEncoder::OctetString(options.certificate.isEmpty() ? signer.Certificate() : options.certificate);
    const QByteArray algorithm = DerEncoder::ObjectIdentifier(options.algorithm);

    QList<QByteArray> tbs{DerEncoder::Integer(version), built.seal};
    if (v2020) {
        tbs << DerEncoder::GeneralizedTime(options.signTime);
    } else {
        const QString text =
            options.timeText.isEmpty()
                ? options.signTime.toUTC().toString(QStringLiteral("yyMMddhhmmss")) + QLatin1Char('Z')
                : options.timeText;
        tbs << DerEncoder::BitString(text.toUtf8());
    }
    tbs << DerEncoder::BitString(options.dataHash) << DerEncoder::IA5String(options.propertyInfo);
    if (!v2020)
        tbs << certificate << algorithm;
    built.toSign = DerEncoder::Sequence(tbs);

    built.tries = options.signatureOverride.isEmpty() ? 1 : 0;
    built.signature = !options.signatureOverride.isEmpty() ? options.signatureOverride
                      : options.shortInteger
                          ? signer.SignWithShortInteger(built.toSign, options.digest, &built.tries)
                          : signer.Sign(built.toSign, options.digest);
    const QByteArray signature = DerEncoder::BitString(built.signature);
    built.data = v2020 ? DerEncoder::Sequence({built.toSign, certificate, algorithm, signature})
                       : DerEncoder::Sequence({built.toSign, signature});
    return built;
}

QByteArray Sm3(const QByteArray &bytes)
{
    return Sm3Digest(bytes);
}

QString Base64Sm3(const QByteArray &bytes)
{
    return QString::fromLatin1(Sm3Digest(bytes).toBase64());
}

namespace {

// Points of a five-pointed star around centre with outer radius r, first point up.
QPolygonF Star(const QPointF &centre, qreal r)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2) ? r * 0.382 : r;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        star << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    return star;
}

// Short marks along an arc, standing in for the ring of characters of a real seal.
void DrawMarks(QPainter &painter, const QPointF &centre, qreal rx, qreal ry, int count, qreal from,
               qreal span)
{
    for (int i = 0; i < count; ++i) {
        const qreal angle = qDegreesToRadians(from + span * i / qMax(1, count - 1));
        const QPointF direction(qCos(angle), qSin(angle));
        const QPointF outer = centre + QPointF(rx * direction.x(), ry * direction.y());
        const QPointF inner = centre + QPointF(rx * 0.86 * direction.x(), ry * 0.86 * direction.y());
        painter.drawLine(outer, inner);
    }
}

} // namespace

QByteArray SealPicturePng(SealPictureStyle style, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor red(214, 0, 0);
    const qreal s = size;
    const QPointF centre(s / 2, s / 2);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(red, s * 0.035);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (style) {
        case SealPictureStyle::Round:
            painter.drawEllipse(centre, s * 0.46, s * 0.46);
            pen.setWidthF(s * 0.02);
            painter.setPen(pen);
            DrawMarks(painter, centre, s * 0.4, s * 0.4, 19, 150, 240);
            painter.setPen(Qt::NoPen);
            painter.setBrush(red);
            painter.drawPolygon(Star(centre, s * 0.17));
            painter.drawRect(QRectF(s * 0.3, s * 0.72, s * 0.4, s * 0.05));
            break;
        case SealPictureStyle::Oval:
            painter.drawEllipse(centre, s * 0.47, s * 0.33);
            pen.setWidthF(s * 0.015);
            painter.setPen(pen);
            painter.drawEllipse(centre, s * 0.42, s * 0.28);
            DrawMarks(painter, centre, s * 0.4, s * 0.26, 13, 180, 180);
            painter.setPen(Qt::NoPen);
            painter.setBrush(red);
            painter.drawPolygon(Star(centre - QPointF(0, s * 0.03), s * 0.1));
            painter.drawRect(QRectF(s * 0.25, s * 0.6, s * 0.5, s * 0.04));
            break;
        case SealPictureStyle::DoubleRound:
            painter.drawEllipse(centre, s * 0.46, s * 0.46);
            painter.drawEllipse(centre, s * 0.3, s * 0.3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(red);
            for (int i = 0; i < 6; ++i) {
                const qreal angle = qDegreesToRadians(-90.0 + i * 60.0);
                painter.drawPolygon(
                    Star(centre + QPointF(s * 0.18 * qCos(angle), s * 0.18 * qSin(angle)), s * 0.05));
            }
            painter.drawPolygon(Star(centre, s * 0.08));
            break;
        }
    }
    return Image(image, "PNG");
}

QByteArray ProviderKeyPem()
{
    return QByteArrayLiteral("-----BEGIN PRIVATE KEY-----\n"
                             "MIGHAgEAMBMGByqGSM49AgEGCCqBHM9VAYItBG0wawIBAQQgc7vCnRlAqzI2bgNQ\n"
                             "S0CBA64t3ZKd2CXNChX5N3D+3jmhRANCAARQWWGIodoknTuoWSJDod9d1K9tpqqi\n"
                             "sWWIeKwkdqiaxm22IMV2liPylynuhxsliA2hvji7SQFj1WCEs8f/yUUP\n"
                             "-----END PRIVATE KEY-----\n");
}

QByteArray ProviderCertificatePem()
{
    return QByteArrayLiteral("-----BEGIN CERTIFICATE-----\n"
                             "MIIB4zCCAYmgAwIBAgICXqEwCgYIKoEcz1UBg3UwTzELMAkGA1UEBhMCQ04xGDAW\n"
                             "BgNVBAoMD09GRCBSZWFkZXIgVGVzdDEmMCQGA1UEAwwdT0ZEIFJlYWRlciBUZXN0\n"
                             "IFNlYWwgUHJvdmlkZXIwIBcNMjYxMjA4MTUxODA1WhgPMjA1MTA3MzAxNTE4MDVa\n"
                             "ME8xCzAJBgNVBAYTAkNOMRgwFgYDVQQKDA9PRkQgUmVhZGVyIFRlc3QxJjAkBgNV\n"
                             "BAMMHU9GRCBSZWFkZXIgVGVzdCBTZWFsIFByb3ZpZGVyMFkwEwYHKoZIzj0CAQYI\n"
                             "KoEcz1UBgi0DQgAEUFlhiKHaJJ07qFkiQ6HfXdSvbaaqorFliHisJHaomsZttiDF\n"
                             "dpYj8pcp7ocbJYgNob44u0kBY9VghLPH/8lFD6NTMFEwHQYDVR0OBBYEFHgCHP8E\n"
                             "qqo3iX98y0FRhR/gw8+KMB8GA1UdIwQYMBaAFHgCHP8Eqqo3iX98y0FRhR/gw8+K\n"
                             "MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoEcz1UBg3UDSAAwRQIhAL1IpzngT3Vi7gY8\n"
                             "BluN7Ahqpdz2MTb7yrMojfs7JnOyAiB29ymtM2+ahYcPFLUBkCBVD7EpQ3vfrB3z\n"
                             "durQDjlSCw==\n"
                             "-----END CERTIFICATE-----\n");
}

} // namespace TestSeal
