import type { DownloadAsset, ReleaseInfo } from '../api/service-types';
import { brandIconPath, productName } from '../app-constants';
import { resolveDownloadUrl } from './download-url';

export interface UpdateCardProps {
  release: ReleaseInfo;
  mandatory: boolean;
  /** Called by "稍后提醒"; the button shows only on a card that is not mandatory. */
  onClose?: () => void;
}

function platformDownload(release: ReleaseInfo): DownloadAsset | undefined {
  const userAgent = typeof navigator === 'undefined' ? '' : navigator.userAgent;
  const entry = userAgent.includes('Windows') ? release.windows : release.mac;
  return entry && typeof entry.url === 'string' && entry.url.trim() !== '' ? entry : undefined;
}

/** The release record comes from the service unchecked; only texts are shown. */
function textOf(value: unknown): string {
  return typeof value === 'string' || typeof value === 'number' ? String(value) : '';
}

export function UpdateCard({ release, mandatory, onClose }: UpdateCardProps) {
  const download = platformDownload(release);
  return (
    <div className={mandatory ? 'update-overlay mandatory' : 'update-overlay'}>
      <section className="update-card">
        <img src={brandIconPath} alt="" />
        <div>
          <span className="update-kicker">{mandatory ? '必须更新' : '发现新版本'}</span>
          <h2>{`${productName} ${textOf(release.version)}`}</h2>
          <p>{textOf(release.releaseNotes)}</p>
          {mandatory && <small>当前版本已停止使用，请升级后继续训练。</small>}
          <div className="update-actions">
            {download && (
              <a href={resolveDownloadUrl(download.url)} target="_blank" rel="noreferrer">
                {`下载${textOf(download.name)}`}
              </a>
            )}
            {!mandatory && onClose && (
              <button type="button" onClick={onClose}>
                稍后提醒
              </button>
            )}
          </div>
        </div>
      </section>
    </div>
  );
}
